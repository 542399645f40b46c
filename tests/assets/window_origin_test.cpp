#include <gtest/gtest.h>

#include "assets/window_origin.hpp"

namespace nesk::assets {
namespace {

TEST(WindowOrigin, SerializesTupleOriginsAndNullOtherwise) {
    const struct {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://app.nesk-messenger.chat/", "https://app.nesk-messenger.chat"},
        {"https://app.nesk-messenger.chat", "https://app.nesk-messenger.chat"},
        {"http://127.0.0.1:8080/page?q=1#f", "http://127.0.0.1:8080"},
        {"HTTPS://App.Example.COM:8443/x", "https://app.example.com:8443"},
        {"https://user:pw@example.com/", "https://example.com"},
        {"http://[::1]:3000/", "http://[::1]:3000"},
        // A default port is not part of the serialization.
        {"https://example.com:443/", "https://example.com"},
        {"http://example.com:80/", "http://example.com"},
        {"http://example.com:443/", "http://example.com:443"},
        {"wss://example.com:8443/socket", "wss://example.com:8443"},
        {"blob:https://example.com/0b7e-44c1", "https://example.com"},
        {"data:text/html,<p>hi</p>", "null"},
        {"shell://localhost/index.html", "null"},
        {"file:///tmp/page.html", "null"},
        {"about:blank", "null"},
        {"blob:data:text/plain,x", "null"},
        {"https:///nohost", "null"},
        {"https://example.com:99999/", "null"},
        {"not a url", "null"},
        {"", "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(window_origin(c.url), c.origin) << c.url;
}

}  // namespace
}  // namespace nesk::assets
