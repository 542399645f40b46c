#include "bridge/scheme_transport.hpp"
#include "bridge_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

using testing::body_text;
using testing::ipc_post;

void expect_cors(const HttpResponse& r) {
    ASSERT_NE(r.header("Access-Control-Allow-Origin"), nullptr);
    EXPECT_EQ(*r.header("Access-Control-Allow-Origin"), "*");
    ASSERT_NE(r.header("Access-Control-Expose-Headers"), nullptr);
    EXPECT_EQ(*r.header("Access-Control-Expose-Headers"), "Shell-Response");
}

HttpRequest without(HttpRequest r, std::initializer_list<std::string_view> names) {
    for (auto name : names) std::erase_if(r.headers, [&](const HttpHeader& h) { return h.name == name; });
    return r;
}

HttpRequest with(HttpRequest r, std::string name, std::string value) {
    r = without(std::move(r), {name});
    r.headers.push_back({std::move(name), std::move(value)});
    return r;
}

// Records what reached dispatch; answers success with the body it got.
struct Recorder {
    std::optional<BridgeRequest> seen;
    DispatchFn fn() {
        return [this](const BridgeRequest& r) -> std::optional<BridgeReply> {
            seen = r;
            return BridgeReply::success(r.body);
        };
    }
};

TEST(SchemeTransport, RefusesInTheOrderOfTheChecks) {
    const HttpRequest good = ipc_post("cmd", "k");
    struct Case {
        const char* name;
        HttpRequest request;
        std::string text;
    };
    const Case cases[] = {
        {"unparsable content type", with(good, "Content-Type", "json"), "unknown content type"},
        {"content type with no subtype", with(good, "Content-Type", "application/"), "unknown content type"},
        {"key and origin both missing", without(good, {"Shell-Invoke-Key", "Origin"}), "missing Shell-Invoke-Key header"},
        {"key not visible", with(good, "Shell-Invoke-Key", "k\x01"), "Shell invoke key header value must be a string"},
        {"origin missing", without(good, {"Origin"}), "missing Origin header"},
        {"origin not visible", with(good, "Origin", "https://\xC3\xA9.example"), "Origin header value must be a string"},
        {"origin opaque", with(good, "Origin", "null"), "Origin header is not a valid URL"},
        {"origin without host", with(good, "Origin", "https://"), "Origin header is not a valid URL"},
        {"callback missing", without(good, {"Shell-Callback", "Shell-Error"}), "missing Shell-Callback header"},
        {"callback not visible", with(good, "Shell-Callback", "1\x7F"), "Shell callback header value must be a string"},
        {"callback signed", with(good, "Shell-Callback", "-1"), "Shell callback header value must be a numeric string"},
        {"callback too large", with(good, "Shell-Callback", "4294967296"),
         "Shell callback header value must be a numeric string"},
        {"error missing", without(good, {"Shell-Error"}), "missing Shell-Error header"},
        {"error not visible", with(good, "Shell-Error", "\x80"), "Shell error header value must be a string"},
        {"error empty", with(good, "Shell-Error", ""), "Shell error header value must be a numeric string"},
        {"text body", with(good, "Content-Type", "text/plain"), "content type text/plain is not implemented"},
        {"json with charset", with(good, "Content-Type", "application/json; charset=utf-8"),
         "content type application/json; charset=utf-8 is not implemented"},
        {"bad json", ipc_post("cmd", "k", "application/json", "{\"a\":"), ""},
    };
    for (const auto& c : cases) {
        Recorder rec;
        auto response = serve_scheme_request(c.request, true, rec.fn());
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status, 500) << c.name;
        expect_cors(*response);
        ASSERT_NE(response->header("Content-Type"), nullptr) << c.name;
        EXPECT_EQ(*response->header("Content-Type"), "text/plain") << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(body_text(response->body), c.text) << c.name;
        } else {
            EXPECT_FALSE(response->body.empty()) << c.name;
        }
        EXPECT_FALSE(rec.seen) << c.name;
    }
}

TEST(SchemeTransport, AnswersOptionsAndRefusesOtherMethodsBeforeAnythingElse) {
    HttpRequest options;
    options.method = "OPTIONS";
    auto r = serve_scheme_request(options, false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    expect_cors(*r);
    ASSERT_NE(r->header("Access-Control-Allow-Headers"), nullptr);
    EXPECT_EQ(*r->header("Access-Control-Allow-Headers"), "*");
    EXPECT_TRUE(r->body.empty());

    HttpRequest get = testing::ipc_post("cmd", "k");
    get.method = "GET";
    r = serve_scheme_request(get, false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    expect_cors(*r);
    EXPECT_EQ(*r->header("Content-Type"), "text/plain");
    EXPECT_EQ(body_text(r->body), "only POST and OPTIONS are allowed");

    r = serve_scheme_request(without(get, {"Origin"}), false, Recorder{}.fn());
    EXPECT_EQ(r->status, 405);
}

TEST(SchemeTransport, GoneWebViewIsReportedBeforeTheRequestIsRead) {
    auto r = serve_scheme_request(without(ipc_post("cmd", "k"), {"Shell-Invoke-Key"}), false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(body_text(r->body), "failed to acquire webview reference");
}

TEST(SchemeTransport, BuildsTheRequestFromHeadersPathAndBody) {
    Recorder rec;
    HttpRequest req = ipc_post("plugin%3Awindow%7Cstart_dragging%FF%E2%82?x=1", "the-key", "application/json",
                               "{\"a\":[1,2]}");
    req.headers.push_back({"X-Extra", "v"});
    ASSERT_TRUE(serve_scheme_request(req, true, rec.fn()));
    ASSERT_TRUE(rec.seen);
    EXPECT_EQ(rec.seen->command, "plugin:window|start_dragging\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(rec.seen->key, "the-key");
    EXPECT_EQ(rec.seen->origin_url, testing::kRemoteOrigin);
    EXPECT_EQ(rec.seen->success_id, 11u);
    EXPECT_EQ(rec.seen->error_id, 22u);
    EXPECT_EQ(boost::json::serialize(std::get<boost::json::value>(rec.seen->body)), "{\"a\":[1,2]}");
    ASSERT_NE(rec.seen->header("x-extra"), nullptr);
}

TEST(SchemeTransport, ChoosesTheBodyByExactContentType) {
    struct Case {
        std::optional<std::string> content_type;
        std::string body;
        bool raw;
        std::string expected;  // JSON text, or the bytes
    };
    const Case cases[] = {
        {"application/json", "", false, "{}"},
        {"Application/JSON", "[true]", false, "[true]"},
        {"application/octet-stream", "\x01\x02", true, "\x01\x02"},
        {std::nullopt, "abc", true, "abc"},
        {"application/\xC3\xA9", "abc", true, "abc"},  // not plain text: counts as raw bytes
    };
    for (const auto& c : cases) {
        HttpRequest req = ipc_post("cmd", "k", c.content_type.value_or(""), c.body);
        if (!c.content_type) req = without(req, {"Content-Type"});
        Recorder rec;
        ASSERT_TRUE(serve_scheme_request(req, true, rec.fn()));
        ASSERT_TRUE(rec.seen);
        if (c.raw) {
            ASSERT_TRUE(std::holds_alternative<RawBytes>(rec.seen->body));
            EXPECT_EQ(body_text(std::get<RawBytes>(rec.seen->body)), c.expected);
        } else {
            EXPECT_EQ(boost::json::serialize(std::get<boost::json::value>(rec.seen->body)), c.expected);
        }
    }
}

TEST(SchemeTransport, ReadsTheBodyOnlyForTheTwoTypesItUses) {
    int reads = 0;
    BodyReader reader = [&reads]() -> std::optional<RawBytes> {
        ++reads;
        return RawBytes{'{', '}'};
    };
    for (const char* type : {"text/plain", "multipart/form-data; boundary=x", "application/json;x=1"}) {
        auto r = serve_scheme_request(ipc_post("cmd", "k", type), true, reader, Recorder{}.fn());
        EXPECT_EQ(r->status, 500);
    }
    auto r = serve_scheme_request(without(ipc_post("cmd", "k"), {"Origin"}), true, reader, Recorder{}.fn());
    EXPECT_EQ(body_text(r->body), "missing Origin header");
    EXPECT_EQ(reads, 0);

    serve_scheme_request(ipc_post("cmd", "k"), true, reader, Recorder{}.fn());
    EXPECT_EQ(reads, 1);

    BodyReader unreadable = []() -> std::optional<RawBytes> { return std::nullopt; };
    r = serve_scheme_request(ipc_post("cmd", "k"), true, unreadable, Recorder{}.fn());
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(body_text(r->body), "failed to read the request body");
}

TEST(SchemeTransport, WritesRepliesWithTheirHeaders) {
    struct Case {
        BridgeReply reply;
        const char* shell_response;
        const char* content_type;
        std::string body;
    };
    const Case cases[] = {
        {BridgeReply::error("Command x not allowed by ACL"), "error", "application/json",
         "\"Command x not allowed by ACL\""},
        {BridgeReply::success(boost::json::value{{"a", 1}}), "ok", "application/json", "{\"a\":1}"},
        {BridgeReply::success(RawBytes{0, 255}), "ok", "application/octet-stream", std::string("\0\xFF", 2)},
    };
    for (const auto& c : cases) {
        auto r = serve_scheme_request(ipc_post("cmd", "k"), true, [&](const BridgeRequest&) { return c.reply; });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        expect_cors(*r);
        EXPECT_EQ(*r->header("Shell-Response"), c.shell_response);
        EXPECT_EQ(*r->header("Content-Type"), c.content_type);
        EXPECT_EQ(body_text(r->body), c.body);
    }
}

TEST(SchemeTransport, SendsNothingWhenDispatchWithholdsTheAnswer) {
    auto r = serve_scheme_request(ipc_post("cmd", "k"), true,
                                  [](const BridgeRequest&) -> std::optional<BridgeReply> { return std::nullopt; });
    EXPECT_FALSE(r);
}

}  // namespace
}  // namespace nesk::bridge
