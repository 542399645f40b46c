#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/shell_request.hpp"
#include "tests/assets/asset_fixture.hpp"

namespace nesk::assets {
namespace {

using testing::FixtureTable;
using testing::text;
using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kOrigin = "https://app.nesk-messenger.chat";
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);

struct Expected {
    std::uint16_t status;
    Headers headers;
    std::string body;
};

Headers headers_of(const HttpResponse& r) {
    Headers out;
    for (const auto& h : complete_headers(r)) out.emplace_back(h.name, h.value);
    return out;
}

void expect_answer(const AssetTable& table, std::string_view url, const Expected& want,
                   std::span<const HttpHeader> extra = {}) {
    SCOPED_TRACE(std::string(url));
    const HttpResponse r = answer_shell_request(table, url, kOrigin, extra);
    EXPECT_EQ(r.status, want.status);
    EXPECT_EQ(headers_of(r), want.headers);
    EXPECT_EQ(text(r.body), want.body);
}

Headers ok(std::string type) {
    return {{"Access-Control-Allow-Origin", std::string(kOrigin)}, {"Content-Type", std::move(type)}};
}
Expected not_found(std::string path) {
    return {500,
            {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(kOrigin)}},
            "asset not found: " + path};
}

TEST(ShellRequest, EveryPathOfThePackagedTableGetsThePlaceholderPage) {
    const std::string page = text(*packaged_assets().get("/index.html"));
    const struct {
        const char* url;
        const char* type;
    } cases[] = {
        {"shell://localhost", "text/html"},
        {"shell://localhost/", "text/html"},
        {"shell://localhost/index.html", "text/html"},
        {"shell://localhost/app/deep/chunk.min.js?v=3&x=%ZZ#section/2", "text/html"},
        {"shell://localhost/logo.svg", "image/svg+xml"},
        {"shell://localhost/icons/logo.svg?dark#x", "image/svg+xml"},
        {"shell://localhost/%2Findex.html", "text/html"},
        {"shell://localhost/%FF%FE.png", "text/html"},
        {"shell://other/logo.svg", "text/html"},  // another host: the path is empty
        {"https://evil.example/x.svg", "text/html"},
        {"", "text/html"},
    };
    for (const auto& c : cases) expect_answer(packaged_assets(), c.url, {200, ok(c.type), page});
}

TEST(ShellRequest, ResolvesPathsAgainstTheTableInCandidateOrder) {
    FixtureTable fixture{
        {"/index.html", "<html>home</html>"},
        {"/about.html", "<html>about</html>"},
        {"/docs/index.html", "<p>docs</p>"},
        {"/a/b.txt", "plain words"},
        {"/data.json", "{\"k\":1}"},
        {"/style.css", "body{}"},
        {"/notes", "no extension"},
        {"/img.svg", "<svg/>"},
        {"/pic.bin", kPng},
        {"/app.js", "broken", true},
        {"/app.js.html", "<div>fallback</div>"},
        {"/ünï.txt", "unicode key"},
    };
    const AssetTable table = fixture.table();
    const struct {
        const char* url;
        Expected want;
    } cases[] = {
        {"shell://localhost/about", {200, ok("text/html"), "<html>about</html>"}},
        {"shell://localhost/docs/", {200, ok("text/html"), "<p>docs</p>"}},
        {"shell://localhost/a%2Fb.txt", {200, ok("text/plain"), "plain words"}},
        {"shell://localhost//a/b.txt", {200, ok("text/plain"), "plain words"}},
        {"shell://localhost/data.json", {200, ok("application/json"), "{\"k\":1}"}},
        {"shell://localhost/style.css", {200, ok("text/css"), "body{}"}},
        {"shell://localhost/notes", {200, ok("text/html"), "no extension"}},
        {"shell://localhost/img.svg", {200, ok("image/svg+xml"), "<svg/>"}},
        // The sniffed type beats the extension.
        {"shell://localhost/pic.bin", {200, ok("image/png"), kPng}},
        // A damaged entry is a miss: the next candidate answers.
        {"shell://localhost/app.js", {200, ok("text/html"), "<div>fallback</div>"}},
        {"shell://localhost/%C3%BCn%C3%AF.txt", {200, ok("text/plain"), "unicode key"}},
        {"shell://localhost/nowhere.js", {200, ok("text/html"), "<html>home</html>"}},
    };
    for (const auto& c : cases) expect_answer(table, c.url, c.want);
}

TEST(ShellRequest, MissesWithoutAnIndexPageAnswer500WithTheDecodedPath) {
    FixtureTable fixture{{"/present.js", "let x;"}, {"/index.html", "damaged", true}};
    const AssetTable table = fixture.table();
    const struct {
        const char* url;
        const char* path;
    } cases[] = {
        {"shell://localhost/missing.js?q=1", "missing.js"},
        {"shell://localhost/", "index.html"},
        {"shell://other-host/present.js", "index.html"},
        {"shell://localhost/dir/", "dir"},
        {"shell://localhost/a%20b%2", "a b%2"},                      // an incomplete escape is kept
        {"shell://localhost/%FFx%C3", "\xEF\xBF\xBDx\xEF\xBF\xBD"},  // invalid UTF-8 is replaced
        {"shell://localhost/%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) expect_answer(table, c.url, not_found(c.path));
    expect_answer(table, "shell://localhost/present.js", {200, ok("text/javascript"), "let x;"});
}

TEST(ShellRequest, HtmlIsRepairedAsUtf8AndOtherContentServedAsStored) {
    const std::string bad = "<p>caf\xE9 \xF0\x9F\x98</p>";
    FixtureTable fixture{{"/index.html", bad}, {"/raw.bin", bad}};
    const AssetTable table = fixture.table();
    expect_answer(table, "shell://localhost/", {200, ok("text/html"), "<p>caf\xEF\xBF\xBD \xEF\xBF\xBD</p>"});
    expect_answer(table, "shell://localhost/raw.bin", {200, ok("text/html"), bad});
}

TEST(ShellRequest, ExtraHeadersComeFirstAndBadValuesTurnInto500) {
    FixtureTable fixture{{"/index.html", "<html></html>"}};
    const AssetTable table = fixture.table();
    const std::vector<HttpHeader> extra{{"Cross-Origin-Opener-Policy", "same-origin"},
                                        {"Permissions-Policy", "camera=()\t; microphone=()"}};
    Headers want{{"Cross-Origin-Opener-Policy", "same-origin"}, {"Permissions-Policy", "camera=()\t; microphone=()"}};
    for (auto& h : ok("text/html")) want.push_back(h);
    expect_answer(table, "shell://localhost/", {200, want, "<html></html>"}, extra);

    for (const char* value : {"nosniff\r\nSet-Cookie: a=b", "x\x01", "\x7f"}) {
        const std::vector<HttpHeader> bad{{"X-Content-Type-Options", value}};
        const HttpResponse r = answer_shell_request(table, "shell://localhost/", kOrigin, bad);
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(headers_of(r), not_found("").headers);
        EXPECT_EQ(text(r.body), "invalid HTTP header value for \"X-Content-Type-Options\"");
    }
}

TEST(ShellRequest, ExtensionTable) {
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"a.bin", "application/octet-stream"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"m.mjs", "text/javascript"},
        {"x.jsonld", "application/ld+json"},
        {"v.mp4", "video/mp4"},
        {"d.rtf", "application/rtf"},
        {"r.txt", "text/plain"},
        {"x.tar.gz", "text/html"},
        {"JS", "text/html"},
        {"a.JS", "text/html"},
        {"v1.2/file", "text/html"},
        {"js", "text/javascript"},
    };
    for (const auto& c : cases) EXPECT_EQ(content_type_for_extension(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace nesk::assets
