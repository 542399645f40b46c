#include "bridge/channel_data_queue.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge_fixture.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace nesk::bridge {
namespace {

std::shared_ptr<ModuleRegistry> standard_modules(std::shared_ptr<ChannelDataQueue> queue = make_channel_data_queue()) {
    auto modules = std::make_shared<ModuleRegistry>();
    EXPECT_TRUE(register_builtin_modules(*modules));
    EXPECT_TRUE(register_channel_module(*modules, std::move(queue)));
    EXPECT_TRUE(modules->initialise_all());
    return modules;
}

testing::OwnedRequest request(std::string command, std::string origin = testing::kRemoteOrigin,
                              std::vector<HttpHeader> headers = {}) {
    return {std::move(command), std::move(origin), std::string(testing::test_key().text()), std::move(headers)};
}

std::string error_text(const std::optional<BridgeReply>& reply) {
    if (!reply) return "<no answer>";
    if (reply->ok) return "<success>";
    return std::string(boost::json::parse(std::get<JsonText>(reply->body).text).as_string());
}

TEST(Dispatch, ProgramPolicyRefusesEverythingButTheChannelFetch) {
    auto queue = make_channel_data_queue();
    Dispatcher d(testing::test_key(), access::build_access_policy(), standard_modules(queue));
    struct Case {
        std::string command;
        std::string origin;
        std::vector<HttpHeader> headers;
        std::string text;
    };
    const Case cases[] = {
        {"plugin:window|internal_toggle_maximize",
         testing::kRemoteOrigin,
         {},
         "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
        {"plugin:webview|print", testing::kRemoteOrigin, {}, "Command plugin:webview|print not allowed by ACL"},
        {"plugin:webview|print", "shell://localhost", {}, "Command plugin:webview|print not allowed by ACL"},
        {"x", testing::kRemoteOrigin, {}, "Command x not allowed by ACL"},
        {"x", "shell://localhost", {}, "Command x not found"},
        {"plugin:__SHELL_CHANNEL__|fetch", testing::kRemoteOrigin, {}, "missing channel id header"},
        {"plugin:__SHELL_CHANNEL__|fetch",
         testing::kRemoteOrigin,
         {{"Shell-Channel-Id", "x7"}},
         "missing channel id header"},
        {"plugin:__SHELL_CHANNEL__|fetch", testing::kRemoteOrigin, {{"Shell-Channel-Id", "7"}}, "data not found"},
        // Only the exact command is exempt from the access check.
        {"plugin:__SHELL_CHANNEL__|fetch2",
         testing::kRemoteOrigin,
         {},
         "Command plugin:__SHELL_CHANNEL__|fetch2 not allowed by ACL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_text(d.dispatch(request(c.command, c.origin, c.headers).view(), "main", "main")), c.text)
            << c.command << " from " << c.origin;
    }
}

TEST(Dispatch, ChannelFetchHandsOverAQueuedBodyOnce) {
    auto queue = make_channel_data_queue();
    Dispatcher d(testing::test_key(), access::build_access_policy(), standard_modules(queue));
    std::uint32_t id = queue->push(RawBytes{1, 2, 3});
    auto fetch =
        request("plugin:__SHELL_CHANNEL__|fetch", testing::kRemoteOrigin, {{"shell-channel-id", std::to_string(id)}});
    auto reply = d.dispatch(fetch.view(), "main", "main");
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(std::get<RawBytes>(reply->body), (RawBytes{1, 2, 3}));
    EXPECT_EQ(error_text(d.dispatch(fetch.view(), "main", "main")), "data not found");
}

TEST(Dispatch, RoutesGrantedCommandsToModules) {
    auto policy = testing::policy_granting_local({"plugin:path|nothing", "plugin:nomodule|x", "plugin:path"});
    Dispatcher d(testing::test_key(), policy, standard_modules());
    EXPECT_EQ(error_text(d.dispatch(request("plugin:path|nothing", "shell://localhost").view(), "main", "main")),
              "Command nothing not found");
    EXPECT_EQ(error_text(d.dispatch(request("plugin:nomodule|x", "shell://localhost").view(), "main", "main")),
              "plugin nomodule not found");
    EXPECT_EQ(error_text(d.dispatch(request("plugin:path", "shell://localhost").view(), "main", "main")),
              "Command  not found");
    // The grant covers local pages only.
    EXPECT_EQ(error_text(d.dispatch(request("plugin:path|nothing").view(), "main", "main")),
              "Command plugin:path|nothing not allowed by ACL");
}

TEST(Dispatch, WrongKeyGetsNoAnswerAndOneLineWithoutKeys) {
    Dispatcher d(testing::test_key(), access::build_access_policy(), standard_modules());
    std::string wrong(testing::other_key().text());
    for (const std::string& key : {wrong, std::string(), wrong.substr(0, 5)}) {
        auto r = request("plugin:__SHELL_CHANNEL__|fetch");
        r.key = key;
        ::testing::internal::CaptureStderr();
        auto reply = d.dispatch(r.view(), "main", "main");
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(reply);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_TRUE(err.ends_with("\n"));
        EXPECT_NE(err.find("wrong key"), std::string::npos);
        EXPECT_EQ(err.find(testing::test_key().text()), std::string::npos);
        if (!key.empty()) {
            EXPECT_EQ(err.find(key), std::string::npos);
        }
    }
}

TEST(ModuleRegistry, RegistersInOrderAndRefusesDuplicates) {
    ModuleRegistry m;
    ASSERT_TRUE(register_builtin_modules(m));
    ASSERT_TRUE(register_channel_module(m, make_channel_data_queue()));
    EXPECT_EQ(m.names(), (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources", "image",
                                                   "menu", "__SHELL_CHANNEL__"}));
    auto again = register_builtin_modules(m);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error.find("path"), std::string::npos);
    EXPECT_EQ(m.page_scripts("macos").size(), 4u);
}

TEST(ModuleRegistry, InitialisationStopsAtTheFirstFailure) {
    struct Failing : Module {
        std::string_view name() const override { return "broken"; }
        Result<void> initialise() override { return Result<void>::refused("no disk"); }
    };
    struct Counting : Module {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        std::string_view name() const override { return "after"; }
        Result<void> initialise() override {
            ++*calls;
            return {};
        }
    };
    int calls = 0;
    ModuleRegistry m;
    ASSERT_TRUE(m.add(std::make_shared<Failing>()));
    ASSERT_TRUE(m.add(std::make_shared<Counting>(&calls)));
    auto initialised = m.initialise_all();
    ASSERT_FALSE(initialised);
    EXPECT_NE(initialised.error.find("no disk"), std::string::npos);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace nesk::bridge
