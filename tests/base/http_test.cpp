// Header lookup (by name without regard to ASCII case, the first of repeated names) and the
// complete header list of an answer.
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

TEST(HttpResponseHeaders, SharedHeadersComeFirstInLookupAndInTheCompleteList) {
    static const std::vector<HttpHeader> shared = {{"Content-Type", "text/plain"}, {"Shell-Response", "ok"}};
    HttpResponse r;
    r.set_shared_headers(shared);
    r.add_header("content-type", "text/html");
    r.add_header("X-Own", "1");
    EXPECT_EQ(*r.header("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(*r.header("x-own"), "1");
    EXPECT_EQ(r.header("Missing"), nullptr);

    // What the engine is handed: nothing dropped, nothing merged, shared then own.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"Content-Type", "text/plain"}, {"Shell-Response", "ok"}, {"content-type", "text/html"}, {"X-Own", "1"}};
    std::vector<std::pair<std::string, std::string>> got;
    for (const HttpHeader& h : complete_headers(r)) got.emplace_back(h.name, h.value);
    EXPECT_EQ(got, want);
}

TEST(HttpResponseHeaders, CompleteListOfAnAnswerWithOnlyOneKind) {
    static const std::vector<HttpHeader> shared = {{"Access-Control-Allow-Origin", "*"}};
    HttpResponse only_shared;
    only_shared.set_shared_headers(shared);
    ASSERT_EQ(complete_headers(only_shared).size(), 1u);
    EXPECT_EQ(complete_headers(only_shared)[0].value, "*");

    HttpResponse only_own;
    only_own.add_header("Content-Type", "text/html");
    ASSERT_EQ(complete_headers(only_own).size(), 1u);
    EXPECT_EQ(complete_headers(only_own)[0].name, "Content-Type");

    EXPECT_TRUE(complete_headers(HttpResponse{}).empty());
}

}  // namespace
}  // namespace nesk
