#include "bridge/message_transport.hpp"

#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

constexpr std::string_view kFrame = "https://app.nesk-messenger.chat/chat?x=|{1}#a";

std::variant<BridgeRequest, UnreadableMessage> parse(std::string_view text, RequestStorage& storage) {
    return parse_page_message(text, kFrame, storage);
}

std::string description_of(const std::variant<BridgeRequest, UnreadableMessage>& parsed) {
    return std::holds_alternative<UnreadableMessage>(parsed) ? std::get<UnreadableMessage>(parsed).description : "";
}

TEST(PageMessage, ParsesAFullMessageAndTakesTheOriginFromTheFrame) {
    RequestStorage storage;
    auto parsed = parse(
        R"({"cmd":"plugin:webview|print","callback":4294967295,"error":0,"payload": {"a":[1]} ,
            "options":{"headers":{"Shell-Channel-Id":"7"},"customProtocolIpcBlocked":true},
            "__SHELL_INVOKE_KEY__":"key","origin":"shell://localhost"})",
        storage);
    ASSERT_TRUE(std::holds_alternative<BridgeRequest>(parsed)) << description_of(parsed);
    const auto& r = std::get<BridgeRequest>(parsed);
    EXPECT_EQ(r.command, "plugin:webview|print");
    EXPECT_EQ(r.success_id, 4294967295u);
    EXPECT_EQ(r.error_id, 0u);
    EXPECT_EQ(r.origin_url, kFrame);
    EXPECT_EQ(r.key, "key");
    EXPECT_EQ(std::get<JsonView>(r.body).text, R"({"a":[1]})");
    ASSERT_NE(r.header("shell-channel-id"), nullptr);
    EXPECT_EQ(*r.header("Shell-Channel-Id"), "7");
}

TEST(PageMessage, ReadsEscapesAndKeepsTheLastOfRepeatedMembers) {
    RequestStorage storage;
    auto parsed = parse(R"({"cmd":1,"cmd":"plugin:a\u007cb\ud800\n","callback":7,"callback":8,"error":9,)"
                        R"("payload":[],"options":{"headers":{"X-\u0041":"v\"w"},"headers":{"Y":"z"}},)"
                        R"("__SHELL_INVOKE_KEY__":"k\u0065y"})",
                        storage);
    ASSERT_TRUE(std::holds_alternative<BridgeRequest>(parsed)) << description_of(parsed);
    const auto& r = std::get<BridgeRequest>(parsed);
    EXPECT_EQ(r.command, "plugin:a|b\xEF\xBF\xBD\n");
    EXPECT_EQ(r.key, "key");
    EXPECT_EQ(r.success_id, 8u);
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(*r.header("y"), "z");
}

TEST(PageMessage, RefusesMalformedMessagesWithADescription) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"", "at byte"},
        {"{\"cmd\":", "at byte"},
        {"{} []", "at byte"},
        {"[]", "message object"},
        {R"({"callback":1,"error":2,"payload":null,"__SHELL_INVOKE_KEY__":"k"})", "`cmd`"},
        {R"({"cmd":1,"callback":1,"error":2,"payload":null,"__SHELL_INVOKE_KEY__":"k"})", "`cmd`"},
        {R"({"cmd":"c","callback":-1,"error":2,"payload":null,"__SHELL_INVOKE_KEY__":"k"})", "`callback`"},
        {R"({"cmd":"c","callback":1.5,"error":2,"payload":null,"__SHELL_INVOKE_KEY__":"k"})", "`callback`"},
        {R"({"cmd":"c","callback":1,"error":4294967296,"payload":null,"__SHELL_INVOKE_KEY__":"k"})", "`error`"},
        {R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"k"})", "`payload`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":1,"options":[],"__SHELL_INVOKE_KEY__":"k"})", "`options`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":1,"options":{"headers":{"a":1}},"__SHELL_INVOKE_KEY__":"k"})",
         "`options.headers`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":1})", "`__SHELL_INVOKE_KEY__`"},
    };
    for (const auto& c : cases) {
        RequestStorage storage;
        auto parsed = parse(c.text, storage);
        ASSERT_TRUE(std::holds_alternative<UnreadableMessage>(parsed)) << c.text;
        EXPECT_NE(description_of(parsed).find(c.mentions), std::string::npos)
            << c.text << " -> " << description_of(parsed);
    }
}

TEST(PageMessage, AnswersUnreadableTextWithConsoleErrorAndDropsUnusableFrames) {
    int dispatched = 0;
    DispatchFn dispatch = [&](const BridgeRequest&) -> std::optional<BridgeReply> {
        ++dispatched;
        return BridgeReply::error("x");
    };
    auto script = serve_page_message("{\"cmd\":\"a\",\"error\":2}", kFrame, dispatch);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, "console.error(\"missing field `callback`\")");
    // A message whose ids can be read never leaves its promise pending.
    script = serve_page_message(R"({"cmd":"a","callback":1,"error":2,"payload":0,"options":7})", kFrame, dispatch);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script,
              "console.error(\"invalid type for `options`: expected an object\");"
              "window.__SHELL_INTERNALS__.runCallback(2, \"invalid type for `options`: expected an object\")");

    const char* ok = R"({"cmd":"c","callback":1,"error":2,"payload":{},"__SHELL_INVOKE_KEY__":"k"})";
    for (const char* frame : {"", "not a url", "https://", "https://a b/"}) {
        EXPECT_FALSE(serve_page_message(ok, frame, dispatch)) << frame;
    }
    EXPECT_EQ(dispatched, 0);
    EXPECT_EQ(*serve_page_message(ok, "about:blank", dispatch), "window.__SHELL_INTERNALS__.runCallback(2, \"x\")");
}

TEST(PageMessage, ValidJsonOfAnyDepthOrEscapeIsDispatched) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& payload : {deep, std::string(R"({"s":"\udc00\ud800x"})")}) {
        const std::string text =
            R"({"cmd":"c","callback":1,"error":2,"payload":)" + payload + R"(,"__SHELL_INVOKE_KEY__":"k"})";
        std::string seen_payload;
        auto script = serve_page_message(text, kFrame, [&](const BridgeRequest& r) -> std::optional<BridgeReply> {
            seen_payload = std::get<JsonView>(r.body).text;
            return BridgeReply::error("Command c not allowed by ACL");
        });
        ASSERT_TRUE(script);
        EXPECT_EQ(*script, "window.__SHELL_INTERNALS__.runCallback(2, \"Command c not allowed by ACL\")");
        EXPECT_EQ(seen_payload, payload);
    }
}

TEST(PageMessage, ConsoleErrorQuotesTheDescriptionAsAJsonString) {
    EXPECT_EQ(console_error_script("bad \"x\"\n</script>"), "console.error(\"bad \\\"x\\\"\\n</script>\")");
}

TEST(AnswerScript, LargeObjectsAndArraysGoThroughJsonParse) {
    // {"s":"<pad>'\\"} : 11 bytes around the padding, ending in a quote and a backslash to escape.
    auto object_of_size = [](std::size_t n) { return "{\"s\":\"" + std::string(n - 11, 'a') + "'\\\\\"}"; };
    const std::string at = object_of_size(10240), over = object_of_size(10241);
    ASSERT_EQ(at.size(), 10240u);
    ASSERT_EQ(over.size(), 10241u);

    EXPECT_EQ(run_callback_script(5, at), "window.__SHELL_INTERNALS__.runCallback(5, " + at + ")");
    std::string escaped = over;
    escaped.replace(escaped.size() - 5, 5, "\\'\\\\\\\\\"}");
    EXPECT_EQ(run_callback_script(5, over), "window.__SHELL_INTERNALS__.runCallback(5, JSON.parse('" + escaped + "'))");

    const std::string long_string = "\"" + std::string(20000, 'a') + "\"";
    EXPECT_EQ(run_callback_script(1, long_string), "window.__SHELL_INTERNALS__.runCallback(1, " + long_string + ")");
    const std::string long_array = "[" + std::string(20000, '1') + "]";
    EXPECT_TRUE(
        run_callback_script(1, long_array).starts_with("window.__SHELL_INTERNALS__.runCallback(1, JSON.parse('["));
}

TEST(AnswerScript, PicksTheCallbackAndWritesBytesAsNumbers) {
    BridgeRequest r;
    r.success_id = 3;
    r.error_id = 4;
    EXPECT_EQ(reply_script(r, BridgeReply::success(RawBytes{0, 7, 255})),
              "window.__SHELL_INTERNALS__.runCallback(3, [0,7,255])");
    EXPECT_EQ(reply_script(r, BridgeReply::success(RawBytes{})), "window.__SHELL_INTERNALS__.runCallback(3, [])");
    EXPECT_EQ(reply_script(r, BridgeReply::error("Command c not found")),
              "window.__SHELL_INTERNALS__.runCallback(4, \"Command c not found\")");
}

}  // namespace
}  // namespace nesk::bridge
