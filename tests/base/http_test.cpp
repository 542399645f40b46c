// Header lookup: by name without regard to ASCII case, the first of repeated names.
#include <gtest/gtest.h>

#include "base/http.hpp"

namespace nesk {
namespace {

TEST(FindHeader, FirstOfTheNameIgnoringAsciiCase) {
    const std::vector<HttpHeader> headers = {
        {"Content-Type", "application/json"}, {"ORIGIN", "https://a.example"}, {"origin", "https://b.example"}};
    ASSERT_NE(find_header(headers, "content-type"), nullptr);
    EXPECT_EQ(*find_header(headers, "content-type"), "application/json");
    EXPECT_EQ(*find_header(headers, "Origin"), "https://a.example");
    EXPECT_EQ(find_header(headers, "Content-Typ"), nullptr);
    EXPECT_EQ(find_header(headers, ""), nullptr);
    EXPECT_EQ(find_header({}, "Origin"), nullptr);
}

TEST(FindHeader, ResponseSharedHeadersComeFirst) {
    static const std::vector<HttpHeader> shared = {{"Content-Type", "text/plain"}};
    HttpResponse r;
    r.shared_headers = shared;
    r.headers = {{"content-type", "text/html"}, {"X-Own", "1"}};
    EXPECT_EQ(*r.header("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(*r.header("x-own"), "1");
    EXPECT_EQ(r.header("Missing"), nullptr);
}

}  // namespace
}  // namespace nesk
