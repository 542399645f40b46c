#include "urlpattern/url_pattern.hpp"
#include "urlpattern/url_pattern_regex.hpp"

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

UrlPattern make(const MatchCase& c) { return c.base ? UrlPattern(c.pattern, *c.base) : UrlPattern(c.pattern); }

TEST(UrlPattern, ConstructorStringsMatchAndRefuse) {
    const std::vector<MatchCase> cases = {
        {"https://example.com/books/:id",
         {},
         {"https://example.com/books/123", "https://example.com/books/abc?x=1#top"},
         {"https://example.com/books/", "https://example.com/books/1/2", "http://example.com/books/1",
          "https://example.com:8443/books/1", "https://www.example.com/books/1"}},
        {"https://example.com/:category/*",
         {},
         {"https://example.com/products/", "https://example.com/blog/our-greatest-product-ever"},
         {"https://example.com/", "http://example.com/products/",
          "https://example.com:8443/blog/our-greatest-product-ever"}},
        {"http{s}?://{:subdomain.}?shop.example/products/:id([0-9]+)#reviews",
         {},
         {"https://shop.example/products/74205#reviews", "https://kathryn@voyager.shop.example/products/74656#reviews",
          "http://insecure.shop.example/products/1701#reviews"},
         {"https://shop.example/products/2000", "http://shop.example:8080/products/0#reviews",
          "https://nx.shop.example/products/01?speed=5#reviews", "https://shop.example/products/chair#reviews"}},
        {"../admin/*",
         "https://discussion.example/forum/?page=2",
         {"https://discussion.example/admin/", "https://edd:librarian@discussion.example/admin/update?id=1"},
         {"https://discussion.example/forum/admin/", "http://discussion.example:8080/admin/update?id=1"}},
        {"/foo/*",
         "https://example.com",
         {"https://example.com/foo/", "https://example.com/foo/bar/baz"},
         {"https://example.com/foo", "https://example.org/foo/bar"}},
        {"https://*.example.com",
         {},
         {"https://a.example.com/", "https://a.b.example.com/any/path?q#h"},
         {"https://example.com/", "https://a.example.com:444/", "https://a.example.org/"}},
        {"https://*:*", {}, {"https://anything/", "https://host:8443/x"}, {"http://host/"}},
        {"/(\\d+)",
         "https://example.com",
         {"https://example.com/42"},
         {"https://example.com/x42", "https://example.com/42/"}},
        {"/blog/:title",
         "https://example.com",
         {"https://example.com/blog/hello-world"},
         {"https://example.com/blog/2012/02"}},
        {"/blog/:year(\\d+)/:month(\\d+)",
         "https://example.com",
         {"https://example.com/blog/2012/02"},
         {"https://example.com/blog/twelve/02"}},
        {"/products/:id?",
         "https://example.com",
         {"https://example.com/products", "https://example.com/products/2"},
         {"https://example.com/products/"}},
        {"/products/{:id}?",
         "https://example.com",
         {"https://example.com/products/", "https://example.com/products/2"},
         {"https://example.com/products"}},
        {"/foo/:bar?/baz",
         "https://example.com",
         {"https://example.com/foo/baz", "https://example.com/foo/x/baz"},
         {"https://example.com/foo//baz"}},
        {"/files/:path+",
         "https://example.com",
         {"https://example.com/files/a", "https://example.com/files/a/b/c"},
         {"https://example.com/files", "https://example.com/files/"}},
        {"/files/:path*",
         "https://example.com",
         {"https://example.com/files", "https://example.com/files/a/b"},
         {"https://example.com/filesx"}},
        {"{/old}?/blog/:id",
         "https://example.com",
         {"https://example.com/blog/7", "https://example.com/old/blog/7"},
         {"https://example.com/new/blog/7"}},
        {"/a\\*b", "https://example.com", {"https://example.com/a*b"}, {"https://example.com/axb"}},
        // The parser folds dot segments and case in the URL before matching.
        {"https://EXAMPLE.com/a/b",
         {},
         {"https://example.COM/a/./x/../b", "HTTPS://example.com:443/a/b"},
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
        "/books/:id",                   // relative without a base URL
        "https://example.com/(",        // unterminated regexp group
        "https://example.com/()",       // empty regexp group
        "https://example.com/(?x)",     // regexp group starting with "?"
        "https://example.com/((a))",    // capturing group inside a regexp group
        "https://example.com/:",        // group without a name
        "https://example.com/:id/:id",  // duplicate name
        "https://example.com/{a",       // unclosed brace
        "https://example.com/a}",       // stray closing brace
        "https://example.com/\\",       // escape at the end
        "https://example.com/([a-)",    // the regexp itself does not compile
        "https://exa mple.com/",        // forbidden hostname code point
        "https://example.com:99999/",   // port out of range
        "ht^tp://example.com/",         // not a scheme
    };
    for (const std::string& text : invalid) {
        EXPECT_THROW(UrlPattern{text}, UrlPatternError) << text;
    }
    EXPECT_THROW(UrlPattern("/x", "not a url"), UrlPatternError);
    EXPECT_THROW(UrlPattern(std::string(UrlPattern::kMaxPatternLength + 1, 'a'), "https://x/"), UrlPatternError);
}

TEST(UrlPattern, UnreadableOrOverlongInputsNeverMatch) {
    const UrlPattern everything("*://*:*/*");
    EXPECT_TRUE(everything.test("https://example.com/"));
    EXPECT_FALSE(everything.test("not a url"));
    EXPECT_FALSE(everything.test("/relative/only"));
    EXPECT_FALSE(everything.test("https://exa mple.com/"));
    EXPECT_TRUE(everything.test("/relative", "https://example.com/base"));
    EXPECT_FALSE(everything.test("https://example.com/" + std::string(UrlPattern::kMaxInputLength, 'a')));
    // Nested quantifiers would stall a backtracking matcher on a failing input.
    const UrlPattern nested("/((?:a+)+b)", "https://x");
    EXPECT_FALSE(nested.test("https://x/" + std::string(4000, 'a')));
    EXPECT_TRUE(nested.test("https://x/aaab"));
}

// Regular expressions read as ECMAScript's with the "v" flag: each row is a pathname pattern,
// whether it ignores case, an input pathname, and group "0" after exec() (absent: no match;
// "undefined": a match where the group took no part).
TEST(UrlPattern, RegularExpressionsAreEcmaScriptWithTheVFlag) {
    struct Row {
        const char* pathname;
        bool ignore_case;
        const char* input;
        std::optional<std::string> group;  // nullopt: no match
    };
    const std::string undefined = "undefined";
    const std::vector<Row> rows = {
        // Class set operations, which std::regex read as plain brackets.
        {"/([[a-z]--a])", false, "/z", "z"},
        {"/([[a-z]--a])", false, "/a", std::nullopt},
        {"/([\\d&&[0-1]])", false, "/1", "1"},
        {"/([\\d&&[0-1]])", false, "/3", std::nullopt},
        {"/([[a-z]&&[^aeiou]]+)", false, "/xyz", "xyz"},
        {"/([[a-z]&&[^aeiou]]+)", false, "/xoz", std::nullopt},
        // Properties; with "i" the folded set is what a class holds, so \P{Lu} takes no letter.
        {"/(\\p{Lu}+)", false, "/AB", "AB"},
        {"/(\\p{Lu}+)", false, "/ab", std::nullopt},
        {"/(\\p{Lu}+)", true, "/ab", "ab"},
        {"/(\\P{Lu})", false, "/a", "a"},
        {"/(\\P{Lu})", true, "/a", std::nullopt},
        {"/(\\P{Lu})", true, "/A", std::nullopt},
        {"/(\\p{General_Category=Decimal_Number}+)", false, "/42", "42"},
        {"/([^a])", true, "/A", std::nullopt},
        {"/([^a])", true, "/b", "b"},
        // U+212A KELVIN SIGN and U+017F LATIN SMALL LETTER LONG S fold to "k" and "s".
        {"/(\\u212A)", true, "/k", "k"},
        {"/(\\u212A)", false, "/k", std::nullopt},
        {"/([\\u017F])", true, "/S", "S"},
        {"/(\\u{62}\\x61\\u0072)", false, "/bar", "bar"},
        // An optional group whose body matched only the empty text took no part: undefined.
        {"/x(a*)?b", false, "/xb", undefined},
        {"/x(a*)?b", false, "/xaab", "aa"},
        // Lazy and greedy quantifiers choose as backtracking does.
        {"/(a+?)(.*)", false, "/aaa", "a"},
        {"/(a{2,3})(.*)", false, "/aaaa", "aaa"},
        {"/(a{2,3}?)(.*)", false, "/aaaa", "aa"},
        {"/(\\bfoo\\b)", false, "/foo", "foo"},
        {"/(.)", false, "/\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pathname) + " " + row.input);
        UrlPatternInit init;
        init.pathname = row.pathname;
        const UrlPattern pattern(init, {.ignore_case = row.ignore_case});
        UrlPatternInit input;
        input.pathname = row.input;
        const auto result = pattern.exec(input);
        EXPECT_EQ(pattern.test(input), result.has_value());
        if (!row.group) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result);
        const std::optional<std::string>* group = result->pathname.group("0");
        ASSERT_NE(group, nullptr);
        if (*row.group == undefined) {
            EXPECT_FALSE(group->has_value());
        } else {
            EXPECT_EQ(group->value_or("undefined"), *row.group);
        }
    }
    // The engine alone, with groups a pattern's own regexp may not hold: a group inside a
    // repeat is cleared at each iteration ("x" matched in the first, then "y" without it).
    std::vector<int> captures;
    ASSERT_TRUE(detail::Regex("^(?:(x)|y)+$", false).match("xy", &captures));
    EXPECT_EQ(captures, (std::vector<int>{-1, -1}));
    ASSERT_TRUE(detail::Regex("^(?:(x)|y)+$", false).match("yx", &captures));
    EXPECT_EQ(captures, (std::vector<int>{1, 2}));
}

// The syntax ECMAScript refuses under "v" is an error; what the engine does not implement is
// refused with a message that says so. Neither ever matches differently.
// Each pathname pattern is refused at construction with an error naming `reason`.
void expect_refused(const std::vector<std::string>& pathnames, const std::string& reason) {
    for (const std::string& text : pathnames) {
        UrlPatternInit init;
        init.pathname = text;
        try {
            UrlPattern pattern(init);
            ADD_FAILURE() << text << " was accepted";
        } catch (const UrlPatternError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << text << ": " << error.what();
        }
    }
}

TEST(UrlPattern, RegularExpressionsItCannotReadAreRefused) {
    const std::vector<std::string> invalid = {
        "/(\\m)",       // an escape "v" does not know
        "/(\\-)",       // "-" may be escaped only in a class
        "/(a{)",        // a lone brace
        "/(])",         // a lone bracket
        "/(a**)",       // nothing to repeat
        "/([a-)",       // unterminated class
        "/([z-a])",     // range out of order
        "/([a&&&b])",   // "&&&"
        "/([a-z&&b])",  // a range as an operand of "&&"
        "/([ab--c])",   // union mixed with subtraction
        "/([{])",       // "{" unescaped in a class
        "/([a&&])",     // "&&" with no right operand
        "/(\\p{Lu)",    // unterminated property
        "/(\\p{NotAProperty})",
        "/(\\k<x>)",
    };
    expect_refused(invalid, "invalid regular expression");
    const std::vector<std::string> unsupported = {
        "/(a(?=b).)",   // lookahead
        "/(a(?<=a)b)",  // lookbehind
        "/(a(?<n>b))",  // named group
        "/(a)(\\1)",    // backreference
        "/(\\p{Script=Latin})",
        "/([\\q{ab}])",  // a string in a class
        "/(\\p{RGI_Emoji})",
        "/(a{101})",
    };
    expect_refused(unsupported, "do not support");
}

TEST(UrlPattern, MatchingStaysBoundedOnInputsThatStallBacktracking) {
    // A backtracking matcher tries exponentially many splits of the a's before failing; this
    // one visits each (instruction, position) state once.
    UrlPatternInit init;
    init.pathname = "/((?:a|aa)+b)";
    const UrlPattern alternatives(init);
    init.pathname = "/((?:a*)*b)";
    const UrlPattern nested(init);
    const std::string as(UrlPattern::kMaxInputLength - 20, 'a');
    for (const UrlPattern* pattern : {&alternatives, &nested}) {
        EXPECT_FALSE(pattern->test("https://x/" + as));
        EXPECT_TRUE(pattern->test("https://x/" + as + "b"));
    }
}

// Ports as the URL parser's port state reads them, and tab and newline gone from every
// component the parser reads, patterns and inputs alike.
TEST(UrlPattern, PortsAndTabsAsTheUrlParserReadsThem) {
    UrlPatternInit eighty;
    eighty.port = "80";
    const UrlPattern port(eighty);
    for (const char* input : {"80", "8\t0", "80x", "80?x", "80/x", "080"}) {
        UrlPatternInit in;
        in.port = input;
        EXPECT_TRUE(port.test(in)) << input;
    }
    for (const char* input : {"x80", " 80", "\t", "65536", "8 0"}) {
        UrlPatternInit in;
        in.port = input;
        EXPECT_FALSE(port.test(in)) << input;
    }

    UrlPatternInit trailing;
    trailing.protocol = "http";
    trailing.port = "80 ";
    EXPECT_EQ(UrlPattern(trailing).port(), "80");
    UrlPatternInit no_protocol;
    no_protocol.port = "443";  // no scheme, so no default port to drop
    EXPECT_EQ(UrlPattern(no_protocol).port(), "443");
    for (const char* bad : {"x", " 80", "65536"}) {
        UrlPatternInit init;
        init.port = bad;
        EXPECT_THROW(UrlPattern{init}, UrlPatternError) << bad;
    }

    UrlPatternInit tabs;
    tabs.hostname = "exa\tmple.c\r\nom";
    tabs.pathname = "/fo\to";
    tabs.search = "a\nb";
    tabs.hash = "h\ti";
    const UrlPattern tabbed(tabs);
    EXPECT_EQ(tabbed.hostname(), "example.com");
    EXPECT_EQ(tabbed.pathname(), "/foo");
    EXPECT_EQ(tabbed.search(), "ab");
    EXPECT_EQ(tabbed.hash(), "hi");
    EXPECT_TRUE(tabbed.test("https://example.com/foo?ab#hi"));
    UrlPatternInit input;
    input.hostname = "example.com";
    input.pathname = "/f\no\to";
    input.search = "a\tb";
    input.hash = "hi";
    EXPECT_TRUE(tabbed.test(input));
}

TEST(UrlPattern, GroupNamesAreIdentifiers) {
    struct Row {
        const char* pathname;
        const char* name;  // nullptr: refused
    };
    const std::vector<Row> rows = {
        {"/:café", "café"},
        {"/:$x_1", "$x_1"},
        {"/:_", "_"},
        {"/:\xE2\x84\x98", "\xE2\x84\x98"},  // U+2118, an ID_Start by exception
        {"/:a\xE2\x80\x8D"
         "b",
         "a\xE2\x80\x8D"
         "b"},  // ZWJ inside a name
        {"/:a\xC2\xB7"
         "b",
         "a\xC2\xB7"
         "b"},                                       // U+00B7 continues a name
        {"/:\xF0\x90\x90\x80", "\xF0\x90\x90\x80"},  // U+10400, beyond the BMP
        {"/:\xF0\x9F\x9A\xB2", nullptr},             // U+1F6B2 BICYCLE
        {"/:\xC2\xB7", nullptr},                     // U+00B7 cannot start one
        {"/:1a", nullptr},
        {"/:\xE2\x80\x8D", nullptr},  // ZWJ cannot start one
        {"/:\xFF", nullptr},          // not UTF-8
    };
    for (const Row& row : rows) {
        UrlPatternInit init;
        init.pathname = row.pathname;
        if (!row.name) {
            EXPECT_THROW(UrlPattern{init}, UrlPatternError) << row.pathname;
            continue;
        }
        const UrlPattern pattern(init);
        const auto result = pattern.exec("https://x/value");
        ASSERT_TRUE(result) << row.pathname;
        ASSERT_NE(result->pathname.group(row.name), nullptr) << row.pathname;
        EXPECT_EQ(*result->pathname.group(row.name), "value");
    }
    // A name ends at the first code point that cannot go on it.
    UrlPatternInit bike;
    bike.pathname = "/:a\xF0\x9F\x9A\xB2";
    const UrlPattern ended(bike);
    EXPECT_EQ(ended.pathname(), "/:a%F0%9F%9A%B2");
}

}  // namespace
}  // namespace nesk::urlpattern
