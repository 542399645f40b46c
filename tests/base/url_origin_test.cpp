// One origin function, read three ways: the web's serialization (the CORS header), the tuple for
// same-site decisions (which also knows the shell's own schemes), and nothing for non-URLs.
#include <gtest/gtest.h>

#include "base/url_origin.hpp"

namespace nesk {
namespace {

TEST(WebOriginText, SerializesTupleOriginsAndNullOtherwise) {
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
    for (const auto& c : cases) EXPECT_EQ(web_origin_text(c.url), c.origin) << c.url;
}

TEST(UrlOrigin, CustomSchemesHaveATupleTooButNoWebSerialization) {
    const struct {
        const char* url;
        const char* origin;  // "" for none
        bool web_tuple;
    } cases[] = {
        {"shell://localhost/index.html", "shell://localhost", false},
        {"SHELL://LocalHost:8080/x", "shell://localhost:8080", false},
        {"ipc://localhost/invoke", "ipc://localhost", false},
        {"https://App.Example:443/", "https://app.example", true},
        {"http://127.0.0.1:47831/", "http://127.0.0.1:47831", true},
        {"ws://example.com:80/", "ws://example.com", true},
        {"ftp://example.com:21/", "ftp://example.com", true},
        // A port is a number: the one a URL parser writes back, without leading zeros.
        {"https://example.com:0443/", "https://example.com", true},
        {"https://example.com:08443/", "https://example.com:8443", true},
        {"https://example.com:/", "https://example.com", true},
        {"https://example.com:65536/", "", false},
        {"data:text/html,x", "", false},
        {"about:blank", "", false},
        {"blob:https://example.com/0b7e", "", false},
        {"file:///tmp/page.html", "", false},
        {"nesk-app:opaque", "", false},
        {"null", "", false},
        {"not a url", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const auto origin = url_origin(c.url);
        EXPECT_EQ(origin ? origin->text() : "", c.origin) << c.url;
        EXPECT_EQ(origin && origin->web_tuple(), c.web_tuple) << c.url;
    }
    EXPECT_EQ(url_origin("HTTPS://EXAMPLE.COM"), url_origin("https://example.com:443/a?b#c"));
    EXPECT_NE(url_origin("https://example.com"), url_origin("http://example.com"));
    EXPECT_NE(url_origin("https://example.com"), url_origin("https://example.com:8443"));
}

}  // namespace
}  // namespace nesk
