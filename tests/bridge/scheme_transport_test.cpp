/*
 * Sends requests through serve_scheme_request and checks both the HTTP response and what reached
 * dispatch. Tests start from a good POST made by ipc_post, change its headers with with() and
 * without(), and pass it on with a flag saying whether the webview is alive, a body reader and a
 * dispatch function. The cases pin down the order of the checks: method first, then the webview,
 * then the headers, then the body, and dispatch last. A refused request gets status 405 or 500
 * with a plain text reason, while an answer from dispatch has status 200 even when it reports an
 * error.
 */
#include "bridge/scheme_transport.hpp"
#include "bridge_fixture.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

using testing::body_text;
using testing::ipc_post;

// An ASSERT in a helper returns from the helper only. It prevents the null dereference on the next
// line, but the calling test goes on.
void expect_cors(const HttpResponse& r) {
    ASSERT_NE(r.header("Access-Control-Allow-Origin"), nullptr);
    EXPECT_EQ(*r.header("Access-Control-Allow-Origin"), "*");
    ASSERT_NE(r.header("Access-Control-Expose-Headers"), nullptr);
    EXPECT_EQ(*r.header("Access-Control-Expose-Headers"), "Shell-Response");
}

using testing::Post;

// Takes the post by value, so the caller's good request stays unchanged for the next case. Names
// are compared exactly, including case, so they must be spelled as ipc_post spells them.
Post without(Post p, std::initializer_list<std::string_view> names) {
    for (auto name : names) std::erase_if(p.request.headers, [&](const HttpHeader& h) { return h.name == name; });
    return p;
}

Post with(Post p, std::string name, std::string value) {
    // Drops an existing header of this name first, so the request ends up with one value and not
    // two. The name is still needed here and may be moved from only afterwards.
    p = without(std::move(p), {name});
    p.request.headers.push_back({std::move(name), std::move(value)});
    return p;
}

// Empty when dispatch withholds its answer; refusals come back as an ordinary response.
std::optional<HttpResponse> serve(const Post& p, bool alive, const DispatchFn& dispatch) {
    return serve_scheme_request(p.request, alive, body_reader_of(p.body_bytes()), dispatch);
}

// What reached dispatch, copied out of the request's views.
struct Seen {
    std::string command, key, origin;
    std::uint32_t success_id = 0, error_id = 0;
    bool raw = false;
    std::string body;  // JSON text, or the bytes
    std::vector<HttpHeader> headers;
};

// Records what reached dispatch; answers with an error.
struct Recorder {
    std::optional<Seen> seen;
    // The function captures this, so the Recorder must outlive it. Recorder{}.fn() written
    // directly as an argument works because the temporary lives until the end of the whole call
    // expression.
    DispatchFn fn() {
        return [this](const BridgeRequest& r) -> std::optional<BridgeReply> {
            // Filled by position, so the order here must match the order of the members in Seen.
            Seen s{std::string(r.command), std::string(r.key), std::string(r.origin_url), r.success_id, r.error_id};
            if (const auto* bytes = std::get_if<std::span<const std::uint8_t>>(&r.body)) {
                s.raw = true;
                s.body.assign(bytes->begin(), bytes->end());
            } else {
                // The body is either a byte span or a JsonView; std::get would throw if it held
                // neither.
                s.body = std::get<JsonView>(r.body).text;
            }
            s.headers.assign(r.headers.begin(), r.headers.end());
            seen = std::move(s);
            // An error from dispatch is sent with status 200, so it cannot be mistaken for the
            // status 500 that the refusal tests expect.
            return BridgeReply::error("recorded");
        };
    }
};

TEST(SchemeTransport, RefusesInTheOrderOfTheChecks) {
    const Post good = ipc_post("cmd", "k");
    struct Case {
        const char* name;
        Post request;
        std::string text;
    };
    // Two cases lack two headers each and show which is checked first: key before origin, callback
    // before error. Ids must fit 32 bits without a sign: 4294967296 is 2^32, one more than the
    // largest value. Control and non-ASCII bytes fail earlier than the number check, so "1\x7F"
    // gives "must be a string" and not "must be a numeric string".
    const Case cases[] = {
        {"unparsable content type", with(good, "Content-Type", "json"), "unknown content type"},
        {"content type with no subtype", with(good, "Content-Type", "application/"), "unknown content type"},
        {"key and origin both missing", without(good, {"Shell-Invoke-Key", "Origin"}),
         "missing Shell-Invoke-Key header"},
        {"key not visible", with(good, "Shell-Invoke-Key", "k\x01"), "Shell invoke key header value must be a string"},
        {"origin missing", without(good, {"Origin"}), "missing Origin header"},
        {"origin not visible", with(good, "Origin", "https://\xC3\xA9.example"),
         "Origin header value must be a string"},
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
        // A new Recorder for each case, so that seen being empty at the end speaks for this
        // request alone.
        Recorder rec;
        auto response = serve(c.request, true, rec.fn());
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->status, 500) << c.name;
        expect_cors(*response);
        ASSERT_NE(response->header("Content-Type"), nullptr) << c.name;
        EXPECT_EQ(*response->header("Content-Type"), "text/plain") << c.name;
        // An empty text means that the exact wording is not fixed, as for the JSON error; the
        // response must still say something.
        if (!c.text.empty()) {
            EXPECT_EQ(body_text(response->body), c.text) << c.name;
        } else {
            EXPECT_FALSE(response->body.empty()) << c.name;
        }
        EXPECT_FALSE(rec.seen) << c.name;
    }
}

TEST(SchemeTransport, AnswersOptionsAndRefusesOtherMethodsBeforeAnythingElse) {
    Post options;
    // No Shell headers are set and the webview is reported as gone, yet the answer is 200: OPTIONS
    // is settled before either is looked at.
    options.request.method = "OPTIONS";
    auto r = serve(options, false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    expect_cors(*r);
    ASSERT_NE(r->header("Access-Control-Allow-Headers"), nullptr);
    EXPECT_EQ(*r->header("Access-Control-Allow-Headers"), "*");
    EXPECT_TRUE(r->body.empty());

    Post get = testing::ipc_post("cmd", "k");
    get.request.method = "GET";
    // With the webview gone, a POST would get status 500. The 405 shows that the method is checked
    // first, and the request below without Origin shows that it also comes before the headers.
    r = serve(get, false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 405);
    expect_cors(*r);
    EXPECT_EQ(*r->header("Content-Type"), "text/plain");
    EXPECT_EQ(body_text(r->body), "only POST and OPTIONS are allowed");

    r = serve(without(get, {"Origin"}), false, Recorder{}.fn());
    EXPECT_EQ(r->status, 405);
}

TEST(SchemeTransport, GoneWebViewIsReportedBeforeTheRequestIsRead) {
    // Two things are wrong here, the webview and the missing key. The text names the webview, so
    // that check comes first.
    auto r = serve(without(ipc_post("cmd", "k"), {"Shell-Invoke-Key"}), false, Recorder{}.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(body_text(r->body), "failed to acquire webview reference");
}

TEST(SchemeTransport, BuildsTheRequestFromHeadersPathAndBody) {
    Recorder rec;
    Post req =
        ipc_post("plugin%3Awindow%7Cstart_dragging%FF%E2%82?x=1", "the-key", "application/json", "{\"a\":[1,2]}");
    req.request.headers.push_back({"X-Extra", "v"});
    ASSERT_TRUE(serve(req, true, rec.fn()));
    ASSERT_TRUE(rec.seen);
    // %3A and %7C decode to ":" and "|", and the query "?x=1" is dropped. Bytes that are not UTF-8
    // become U+FFFD, written EF BF BD: one for the stray FF and one for the cut-off sequence E2
    // 82, so two in all.
    EXPECT_EQ(rec.seen->command, "plugin:window|start_dragging\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(rec.seen->key, "the-key");
    EXPECT_EQ(rec.seen->origin, testing::kRemoteOrigin);
    EXPECT_EQ(rec.seen->success_id, 11u);
    EXPECT_EQ(rec.seen->error_id, 22u);
    EXPECT_EQ(rec.seen->body, "{\"a\":[1,2]}");
    // Added as "X-Extra" and found as "x-extra": extra headers reach dispatch, and the lookup
    // ignores case.
    ASSERT_NE(find_header(rec.seen->headers, "x-extra"), nullptr);
}

TEST(SchemeTransport, ChoosesTheBodyByExactContentType) {
    struct Case {
        // No value means that the header is absent, which is not the same as an empty header.
        std::optional<std::string> content_type;
        std::string body;
        bool raw;
        std::string expected;  // JSON text, or the bytes
    };
    // An empty JSON body counts as "{}", and the type is matched without regard to case. A missing
    // header, or one with control or non-ASCII bytes, selects raw bytes, whereas a readable but
    // malformed type such as "json" is refused in the test above.
    const Case cases[] = {
        {"application/json", "", false, "{}"},
        {"Application/JSON", "[true]", false, "[true]"},
        {"application/octet-stream", "\x01\x02", true, "\x01\x02"},
        {std::nullopt, "abc", true, "abc"},
        {"application/\xC3\xA9", "abc", true, "abc"},  // not plain text: counts as raw bytes
        {"application/json\x01", "abc", true, "abc"},
    };
    for (const auto& c : cases) {
        Post req = ipc_post("cmd", "k", c.content_type.value_or(""), c.body);
        if (!c.content_type) req = without(req, {"Content-Type"});
        Recorder rec;
        ASSERT_TRUE(serve(req, true, rec.fn()));
        ASSERT_TRUE(rec.seen);
        EXPECT_EQ(rec.seen->raw, c.raw);
        EXPECT_EQ(rec.seen->body, c.expected);
    }
}

TEST(SchemeTransport, ReadsTheBodyOnlyAfterEveryHeaderPassedAndOnlyForTheTwoTypesItUses) {
    int reads = 0;
    // Counts its calls and returns "{}", valid JSON, so that the good request at the end gets
    // through.
    const BodyReader reader = [&reads]() -> BodyRead {
        ++reads;
        return std::vector<std::uint8_t>{'{', '}'};
    };
    const Post good = ipc_post("cmd", "k");
    // Includes well-formed types that are not used, such as "application/json;x=1": the parameter
    // makes it a different type, and it is refused without reading the body.
    for (const Post& refused :
         {with(good, "Content-Type", "json"), without(good, {"Shell-Invoke-Key"}), without(good, {"Origin"}),
          with(good, "Origin", "null"), without(good, {"Shell-Callback"}), with(good, "Shell-Error", "x"),
          with(good, "Content-Type", "text/plain"), with(good, "Content-Type", "multipart/form-data; boundary=x"),
          with(good, "Content-Type", "application/json;x=1")}) {
        auto r = serve_scheme_request(refused.request, true, reader, Recorder{}.fn());
        EXPECT_EQ(r->status, 500) << testing::body_text(r->body);
    }
    EXPECT_EQ(reads, 0);

    // The same reader with a good request is called exactly once, which shows that the zero above
    // was not due to a reader that is never called.
    serve_scheme_request(good.request, true, reader, Recorder{}.fn());
    EXPECT_EQ(reads, 1);
}

TEST(SchemeTransport, BodiesTheEngineDidNotHandOverAreRefusedReadably) {
    for (auto [failure, text] : {std::pair{BodyFailure::Unreadable, "failed to read the request body"},
                                 std::pair{BodyFailure::TooLarge, "request body too large"}}) {
        Recorder rec;
        // A reader returns either the bytes or a BodyFailure. The failure is copied into the
        // lambda under the same name.
        const BodyReader reader = [failure = failure]() -> BodyRead { return failure; };
        auto r = serve_scheme_request(ipc_post("cmd", "k", "application/octet-stream").request, true, reader, rec.fn());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 500);
        expect_cors(*r);
        EXPECT_EQ(*r->header("Content-Type"), "text/plain");
        EXPECT_EQ(body_text(r->body), text);
        EXPECT_FALSE(rec.seen);
    }
}

TEST(SchemeTransport, ValidJsonOfAnyDepthOrEscapeReachesDispatchUnchanged) {
    // 200007 characters, nested 100000 arrays deep. That is far beyond Boost.JSON's default depth
    // limit of 32, and code that recursed once per level could run out of stack.
    const std::string deep = std::string(100000, '[') + "{\"a\":1}" + std::string(100000, ']');
    // A raw string, so the escapes reach the server as written. "s" holds a high and a low
    // surrogate that are separated and so form no pair; "t" holds a proper pair.
    const std::string lone = R"({"s":"\ud800 and \udfff","t":["\udbff\udfff"]})";
    for (const std::string& body : {deep, lone}) {
        Recorder rec;
        ASSERT_TRUE(serve(ipc_post("cmd", "k", "application/json", body), true, rec.fn()));
        // Shows only the first 40 characters on failure, as the deep body would flood the log.
        ASSERT_TRUE(rec.seen) << body.substr(0, 40);
        EXPECT_EQ(rec.seen->body, body);
    }
}

TEST(SchemeTransport, WritesRepliesWithTheirHeaders) {
    struct Case {
        BridgeReply reply;
        const char* shell_response;
        const char* content_type;
        std::string body;
    };
    // Shell-Response tells success from error, since the status is 200 for both. Raw bytes change
    // the content type. Their expected text is given a length of 2 because its first byte is zero
    // and would otherwise end the string.
    const Case cases[] = {
        {BridgeReply::error("Command x not allowed by ACL"), "error", "application/json",
         "\"Command x not allowed by ACL\""},
        {BridgeReply::success(json_body(boost::json::value{{"a", 1}})), "ok", "application/json", "{\"a\":1}"},
        {BridgeReply::success(RawBytes{0, 255}), "ok", "application/octet-stream", std::string("\0\xFF", 2)},
    };
    for (const auto& c : cases) {
        auto r = serve(ipc_post("cmd", "k"), true, [&](const BridgeRequest&) { return c.reply; });
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        expect_cors(*r);
        EXPECT_EQ(*r->header("Shell-Response"), c.shell_response);
        EXPECT_EQ(*r->header("Content-Type"), c.content_type);
        EXPECT_EQ(body_text(r->body), c.body);
    }
}

TEST(SchemeTransport, SendsNothingWhenDispatchWithholdsTheAnswer) {
    // An empty answer from dispatch is passed on as no response at all, not turned into an error
    // response.
    auto r = serve(ipc_post("cmd", "k"), true,
                   [](const BridgeRequest&) -> std::optional<BridgeReply> { return std::nullopt; });
    EXPECT_FALSE(r);
}

}  // namespace
}  // namespace nesk::bridge
