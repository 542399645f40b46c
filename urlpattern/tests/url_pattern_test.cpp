#include "urlpattern/url_pattern.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nesk::urlpattern {
namespace {

struct MatchCase {
    std::string pattern;
    std::optional<std::string> base;  // for relative patterns
    std::vector<std::string> matching;
    std::vector<std::string> not_matching;
};

UrlPattern make(const MatchCase& c) {
    return c.base ? UrlPattern(c.pattern, *c.base) : UrlPattern(c.pattern);
}

TEST(UrlPattern, ConstructorStringsMatchAndRefuse) {
    const std::vector<MatchCase> cases = {
        {"https://example.com/books/:id", {},
         {"https://example.com/books/123", "https://example.com/books/abc?x=1#top"},
         {"https://example.com/books/", "https://example.com/books/1/2", "http://example.com/books/1",
          "https://example.com:8443/books/1", "https://www.example.com/books/1"}},
        {"https://example.com/:category/*", {},
         {"https://example.com/products/", "https://example.com/blog/our-greatest-product-ever"},
         {"https://example.com/", "http://example.com/products/",
          "https://example.com:8443/blog/our-greatest-product-ever"}},
        {"http{s}?://{:subdomain.}?shop.example/products/:id([0-9]+)#reviews", {},
         {"https://shop.example/products/74205#reviews",
          "https://kathryn@voyager.shop.example/products/74656#reviews",
          "http://insecure.shop.example/products/1701#reviews"},
         {"https://shop.example/products/2000", "http://shop.example:8080/products/0#reviews",
          "https://nx.shop.example/products/01?speed=5#reviews",
          "https://shop.example/products/chair#reviews"}},
        {"../admin/*", "https://discussion.example/forum/?page=2",
         {"https://discussion.example/admin/",
          "https://edd:librarian@discussion.example/admin/update?id=1"},
         {"https://discussion.example/forum/admin/",
          "http://discussion.example:8080/admin/update?id=1"}},
        {"/foo/*", "https://example.com",
         {"https://example.com/foo/", "https://example.com/foo/bar/baz"},
         {"https://example.com/foo", "https://example.org/foo/bar"}},
        {"https://*.example.com", {},
         {"https://a.example.com/", "https://a.b.example.com/any/path?q#h"},
         {"https://example.com/", "https://a.example.com:444/", "https://a.example.org/"}},
        {"https://*:*", {}, {"https://anything/", "https://host:8443/x"}, {"http://host/"}},
        {"/(\\d+)", "https://example.com", {"https://example.com/42"},
         {"https://example.com/x42", "https://example.com/42/"}},
        {"/blog/:title", "https://example.com", {"https://example.com/blog/hello-world"},
         {"https://example.com/blog/2012/02"}},
        {"/blog/:year(\\d+)/:month(\\d+)", "https://example.com", {"https://example.com/blog/2012/02"},
         {"https://example.com/blog/twelve/02"}},
        {"/products/:id?", "https://example.com",
         {"https://example.com/products", "https://example.com/products/2"},
         {"https://example.com/products/"}},
        {"/products/{:id}?", "https://example.com",
         {"https://example.com/products/", "https://example.com/products/2"},
         {"https://example.com/products"}},
        {"/foo/:bar?/baz", "https://example.com",
         {"https://example.com/foo/baz", "https://example.com/foo/x/baz"},
         {"https://example.com/foo//baz"}},
        {"/files/:path+", "https://example.com",
         {"https://example.com/files/a", "https://example.com/files/a/b/c"},
         {"https://example.com/files", "https://example.com/files/"}},
        {"/files/:path*", "https://example.com",
         {"https://example.com/files", "https://example.com/files/a/b"},
         {"https://example.com/filesx"}},
        {"{/old}?/blog/:id", "https://example.com",
         {"https://example.com/blog/7", "https://example.com/old/blog/7"},
         {"https://example.com/new/blog/7"}},
        {"/a\\*b", "https://example.com", {"https://example.com/a*b"}, {"https://example.com/axb"}},
        // The parser folds dot segments and case in the URL before matching.
        {"https://EXAMPLE.com/a/b", {}, {"https://example.COM/a/./x/../b", "HTTPS://example.com:443/a/b"},
         {"https://example.com/a/B"}},
        {"shell://localhost/*", {}, {"shell://localhost/index.html"}, {"shell://other/index.html"}},
        {"data\\:foo*", {}, {"data:foobar"}, {"data:bar"}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const UrlPattern pattern = make(c);
        for (const std::string& url : c.matching) EXPECT_TRUE(pattern.test(url)) << url;
        for (const std::string& url : c.not_matching) EXPECT_FALSE(pattern.test(url)) << url;
    }
}

TEST(UrlPattern, ComponentsOfTheStringForm) {
    const UrlPattern intro("https://example.com/:category/*");
    EXPECT_EQ(intro.protocol(), "https");
    EXPECT_EQ(intro.username(), "*");
    EXPECT_EQ(intro.hostname(), "example.com");
    EXPECT_EQ(intro.port(), "");
    EXPECT_EQ(intro.pathname(), "/:category/*");
    EXPECT_EQ(intro.search(), "*");
    EXPECT_EQ(intro.hash(), "*");
    EXPECT_FALSE(intro.has_regexp_groups());

    const UrlPattern shop("http{s}?://{:subdomain.}?shop.example/products/:id([0-9]+)#reviews");
    EXPECT_EQ(shop.protocol(), "http{s}?");
    EXPECT_EQ(shop.hostname(), "{:subdomain.}?shop.example");
    EXPECT_EQ(shop.pathname(), "/products/:id([0-9]+)");
    EXPECT_EQ(shop.search(), "");
    EXPECT_EQ(shop.hash(), "reviews");
    EXPECT_TRUE(shop.has_regexp_groups());

    const UrlPattern relative("../admin/*", "https://discussion.example/forum/?page=2");
    EXPECT_EQ(relative.pathname(), "/admin/*");
    EXPECT_EQ(relative.hostname(), "discussion.example");
    EXPECT_EQ(relative.search(), "*");
}

TEST(UrlPattern, ExecReturnsGroupsInPatternOrder) {
    const UrlPattern pattern("https://:sub.example.com/books/:id/*");
    const auto result = pattern.exec("https://shop.example.com/books/42/chapter/3?x#y");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->hostname.groups.size(), 1u);
    EXPECT_EQ(*result->hostname.group("sub"), "shop");
    EXPECT_EQ(result->pathname.input, "/books/42/chapter/3");
    EXPECT_EQ(result->pathname.groups[0].first, "id");
    EXPECT_EQ(*result->pathname.group("id"), "42");
    EXPECT_EQ(*result->pathname.group("0"), "chapter/3");
    EXPECT_EQ(result->search.input, "x");
    EXPECT_EQ(result->hash.input, "y");
    EXPECT_EQ(*result->search.group("0"), "x");

    const UrlPattern optional("/products/:id?", "https://example.com");
    const auto absent = optional.exec("https://example.com/products");
    ASSERT_TRUE(absent);
    ASSERT_NE(absent->pathname.group("id"), nullptr);
    EXPECT_FALSE(absent->pathname.group("id")->has_value());

    // Segment groups take the shortest text, so a later group gets the rest.
    const UrlPattern dashes("/:a-:b", "https://example.com");
    const auto split = dashes.exec("https://example.com/x-y-z");
    ASSERT_TRUE(split);
    EXPECT_EQ(*split->pathname.group("a"), "x");
    EXPECT_EQ(*split->pathname.group("b"), "y-z");

    const UrlPattern repeated("/files/:path+", "https://example.com");
    EXPECT_EQ(*repeated.exec("https://example.com/files/a/b/c")->pathname.group("path"), "a/b/c");
}

TEST(UrlPattern, ComponentDictionaries) {
    UrlPatternInit init;
    init.pathname = "/books/:id";
    const UrlPattern any_origin(init);
    EXPECT_EQ(any_origin.protocol(), "*");
    EXPECT_TRUE(any_origin.test("https://a.example/books/1"));
    EXPECT_TRUE(any_origin.test("http://b.example:8080/books/2?q"));
    EXPECT_FALSE(any_origin.test("https://a.example/books/"));

    UrlPatternInit with_base;
    with_base.pathname = "/api/*";
    with_base.base_url = "https://example.com/index.html?q#h";
    const UrlPattern based(with_base);
    EXPECT_EQ(based.protocol(), "https");
    EXPECT_EQ(based.hostname(), "example.com");
    EXPECT_EQ(based.search(), "*");  // a pathname is more specific than the base's query
    EXPECT_TRUE(based.test("https://example.com/api/v1?x"));
    EXPECT_FALSE(based.test("https://other.com/api/v1"));

    UrlPatternInit host;
    host.protocol = "https:";
    host.hostname = "{*.}?example.com";
    const UrlPattern hosts(host);
    EXPECT_TRUE(hosts.test("https://example.com/x"));
    EXPECT_TRUE(hosts.test("https://a.b.example.com/x"));
    EXPECT_FALSE(hosts.test("https://badexample.com/x"));
    EXPECT_TRUE(hosts.test("https://example.com:8443/x"));  // a dictionary leaves the port open

    UrlPatternInit input;
    input.hostname = "WWW.example.com";
    input.pathname = "/books/7";
    input.protocol = "https";
    EXPECT_TRUE(any_origin.test(input));
    UrlPatternInit ignore;
    ignore.pathname = "/BOOKS/:id";
    EXPECT_TRUE(UrlPattern(ignore, {.ignore_case = true}).test("https://x/books/9"));
    EXPECT_FALSE(UrlPattern(ignore).test("https://x/books/9"));
}

TEST(UrlPattern, InvalidPatternsAreErrors) {
    const std::vector<std::string> invalid = {
        "/books/:id",                      // relative without a base URL
        "https://example.com/(",           // unterminated regexp group
        "https://example.com/()",          // empty regexp group
        "https://example.com/(?x)",        // regexp group starting with "?"
        "https://example.com/((a))",       // capturing group inside a regexp group
        "https://example.com/:",           // group without a name
        "https://example.com/:id/:id",     // duplicate name
        "https://example.com/{a",          // unclosed brace
        "https://example.com/a}",          // stray closing brace
        "https://example.com/\\",          // escape at the end
        "https://example.com/([a-)",       // the regexp itself does not compile
        "https://exa mple.com/",           // forbidden hostname code point
        "https://example.com:99999/",      // port out of range
        "ht^tp://example.com/",            // not a scheme
    };
    for (const std::string& text : invalid) {
        EXPECT_THROW(UrlPattern{text}, UrlPatternError) << text;
    }
    EXPECT_THROW(UrlPattern("/x", "not a url"), UrlPatternError);
    EXPECT_THROW(UrlPattern(std::string(UrlPattern::kMaxPatternLength + 1, 'a'), "https://x/"),
                 UrlPatternError);
}

TEST(UrlPattern, UnreadableOrOverlongInputsNeverMatch) {
    const UrlPattern everything("*://*:*/*");
    EXPECT_TRUE(everything.test("https://example.com/"));
    EXPECT_FALSE(everything.test("not a url"));
    EXPECT_FALSE(everything.test("/relative/only"));
    EXPECT_FALSE(everything.test("https://exa mple.com/"));
    EXPECT_TRUE(everything.test("/relative", "https://example.com/base"));
    EXPECT_FALSE(everything.test("https://example.com/" +
                                 std::string(UrlPattern::kMaxInputLength, 'a')));
    // Nested quantifiers would stall a backtracking matcher on a failing input.
    const UrlPattern nested("/((?:a+)+b)", "https://x");
    EXPECT_FALSE(nested.test("https://x/" + std::string(4000, 'a')));
    EXPECT_TRUE(nested.test("https://x/aaab"));
}

}  // namespace
}  // namespace nesk::urlpattern
