#include "bridge/bridge.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge_fixture.hpp"

#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

struct FakeWebView : WebViewHandle {
    std::vector<std::string> scripts;
    void evaluate_script(std::string script) override { scripts.push_back(std::move(script)); }
    void reload() override {}
    std::optional<std::string> current_url() const override { return std::nullopt; }
};

class BridgeFacade : public ::testing::Test {
protected:
    BridgeFacade() {
        EXPECT_TRUE(register_builtin_modules(*modules));
        EXPECT_TRUE(register_channel_module(*modules, make_channel_data_queue()));
    }

    std::shared_ptr<ModuleRegistry> modules = std::make_shared<ModuleRegistry>();
    FakeWebView view;
    bool alive = true;
    Bridge bridge{
        testing::test_key(), access::build_access_policy(), modules,
        [this](std::string_view label) -> WebViewHandle* { return alive && label == "main" ? &view : nullptr; },
        "linux"};
    std::string key{testing::test_key().text()};
};

TEST_F(BridgeFacade, SchemeRequestFromTheWebClientIsRefusedByTheAcl) {
    std::vector<HttpResponse> answers;
    const auto post = testing::ipc_post("plugin%3Awindow%7Cinternal_toggle_maximize", key);
    bridge.handle_scheme_request("main", post.request, body_reader_of(post.body_bytes()),
                                 [&](HttpResponse r) { answers.push_back(std::move(r)); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(*answers[0].header("Shell-Response"), "error");
    EXPECT_EQ(testing::body_text(answers[0].body),
              "\"Command plugin:window|internal_toggle_maximize not allowed by ACL\"");
}

TEST_F(BridgeFacade, SchemeRequestWithAWrongKeyIsNeverAnswered) {
    int calls = 0;
    ::testing::internal::CaptureStderr();
    const auto post = testing::ipc_post("x", std::string(testing::other_key().text()));
    bridge.handle_scheme_request("main", post.request, body_reader_of(post.body_bytes()),
                                 [&](HttpResponse) { ++calls; });
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(err, kWrongKeyLine);
}

TEST_F(BridgeFacade, SchemeRequestForAGoneWebViewIsRefused) {
    alive = false;
    std::vector<HttpResponse> answers;
    bridge.handle_scheme_request("main", testing::ipc_post("x", key).request, nullptr,
                                 [&](HttpResponse r) { answers.push_back(std::move(r)); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 500);
    EXPECT_EQ(testing::body_text(answers[0].body), "failed to acquire webview reference");
}

TEST_F(BridgeFacade, PageMessageIsAnsweredInThePostingWebView) {
    std::string message = R"({"cmd":"plugin:__SHELL_CHANNEL__|fetch","callback":1,"error":2,"payload":null,)"
                          R"("options":{"headers":{"Shell-Channel-Id":"7"}},"__SHELL_INVOKE_KEY__":")" +
                          key + "\"}";
    bridge.handle_page_message("main", message, "https://app.nesk-messenger.chat/");
    bridge.handle_page_message("main", "not json", "https://app.nesk-messenger.chat/");
    bridge.handle_page_message("main", message, "::");
    bridge.handle_page_message("gone", message, "https://app.nesk-messenger.chat/");
    ASSERT_EQ(view.scripts.size(), 2u);
    EXPECT_EQ(view.scripts[0], "window.__SHELL_INTERNALS__.runCallback(2, \"data not found\")");
    EXPECT_TRUE(view.scripts[1].starts_with("console.error(\""));
}

TEST_F(BridgeFacade, PageScriptsCarryTheRunKeyAndLabels) {
    auto scripts = bridge.page_scripts("main", "main", "relay(message)");
    ASSERT_EQ(scripts.size(), 9u);
    EXPECT_NE(scripts[0].source.find("relay(message)"), std::string::npos);
    EXPECT_EQ(scripts[2].source, bridge.request_script());
    EXPECT_NE(scripts[2].source.find(key), std::string::npos);
    EXPECT_NE(scripts[7].source.find("JSON.parse('\"linux\"')"), std::string::npos);
}

TEST_F(BridgeFacade, EventsReachOnlyListeningWindows) {
    bridge.page_scripts("main", "main");
    PageEvent event{"shell://resize", boost::json::value{{"width", 1}}, "main"};
    bridge.deliver_event(event);
    EXPECT_TRUE(view.scripts.empty());
    EXPECT_FALSE(bridge.has_listener("shell://resize", "main"));

    bridge.listeners().add("main", "shell://resize", 4);
    EXPECT_TRUE(bridge.has_listener("shell://resize", "main"));
    bridge.event_sink()(event);
    ASSERT_EQ(view.scripts.size(), 1u);
    EXPECT_NE(view.scripts[0].find("[4]"), std::string::npos);
}

}  // namespace
}  // namespace nesk::bridge
