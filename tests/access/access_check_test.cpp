#include "access/access_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk::access {
namespace {

constexpr const char* kMaximize = "plugin:window|internal_toggle_maximize";
constexpr const char* kPrint = "plugin:webview|print";

const RequestOrigin kClient{RequestOrigin::Kind::Remote, "https://app.nesk-messenger.chat"};
const RequestOrigin kOther{RequestOrigin::Kind::Remote, "https://evil.example"};
const RequestOrigin kLocal{RequestOrigin::Kind::Local, "shell://localhost"};

CommandGrant remote(const char* pattern, std::vector<std::string> windows, std::vector<std::string> webviews = {},
                    std::uint64_t scope = 0) {
    CommandGrant grant{RemoteContext{urlpattern::UrlPattern(pattern)}, {}, {}, scope};
    for (auto& w : windows) grant.window_patterns.emplace_back(w);
    for (auto& w : webviews) grant.webview_patterns.emplace_back(w);
    return grant;
}

CommandGrant local(std::vector<std::string> windows, std::uint64_t scope = 0) {
    CommandGrant grant{LocalContext{}, {}, {}, scope};
    for (auto& w : windows) grant.window_patterns.emplace_back(w);
    return grant;
}

std::vector<std::uint64_t> scopes(const std::optional<std::vector<CommandGrant>>& grants) {
    std::vector<std::uint64_t> out;
    for (const CommandGrant& g : grants.value_or(std::vector<CommandGrant>{})) {
        out.push_back(g.scope_id.value_or(0));
    }
    return out;
}

// A small table: the web client may maximize from "main", local pages may print, printing is
// denied to the web client, and a deny for a local context exists on maximize.
AccessPolicy fixture_policy() {
    GrantTable table;
    table.allowed_commands[kMaximize] = {
        remote("https://app.nesk-messenger.chat", {"main"}, {}, 1),
        remote("https://app.nesk-messenger.chat", {"settings"}, {}, 2),
        local({"*"}, 3),
        remote("https://*.nesk-messenger.chat", {"nomatch"}, {"main"}, 4),
    };
    table.denied_commands[kMaximize] = {local({"never-used-for-denials"})};
    table.allowed_commands[kPrint] = {remote("https://app.nesk-messenger.chat", {"*"}, {}, 5), local({"main"}, 6)};
    table.denied_commands[kPrint] = {remote("https://app.nesk-messenger.chat", {"elsewhere"})};
    return AccessPolicy(build_permission_catalogue(), std::move(table), true);
}

TEST(AccessCheck, KeepsMatchingGrantsInTableOrder) {
    const AccessPolicy policy = fixture_policy();
    // Grant 1 by window label, grant 4 by its web-view pattern although its window pattern fails.
    EXPECT_EQ(scopes(policy.check(kMaximize, "main", "main", kClient)), (std::vector<std::uint64_t>{1, 4}));
    EXPECT_EQ(scopes(policy.check(kMaximize, "settings", "other", kClient)), (std::vector<std::uint64_t>{2}));
    EXPECT_FALSE(policy.check(kMaximize, "devtools", "other", kClient));
    EXPECT_FALSE(policy.check(kMaximize, "main", "main", kOther));
    EXPECT_TRUE(policy.application_commands_checked());
}

TEST(AccessCheck, ContextsNeverCrossBetweenLocalAndRemote) {
    const AccessPolicy policy = fixture_policy();
    // The local denial does not touch remote callers, and local grants do not serve them.
    EXPECT_EQ(scopes(policy.check(kMaximize, "main", "x", kClient)), (std::vector<std::uint64_t>{1}));
    // For a local caller the local denial wins over the local grant.
    EXPECT_FALSE(policy.check(kMaximize, "main", "main", kLocal));
    // Remote grants never serve a local page, even one whose URL the pattern would match.
    const RequestOrigin local_lookalike{RequestOrigin::Kind::Local, "https://app.nesk-messenger.chat"};
    EXPECT_EQ(scopes(policy.check(kPrint, "main", "main", local_lookalike)), (std::vector<std::uint64_t>{6}));
}

TEST(AccessCheck, MatchingDenialWinsWhateverTheLabels) {
    const AccessPolicy policy = fixture_policy();
    EXPECT_FALSE(policy.check(kPrint, "main", "main", kClient));
    EXPECT_EQ(scopes(policy.check(kPrint, "main", "main", kLocal)), (std::vector<std::uint64_t>{6}));
    EXPECT_FALSE(policy.check("plugin:window|close", "main", "main", kLocal));
    EXPECT_FALSE(policy.check("plugin:window|internal_toggle_maximize ", "main", "main", kClient));
}

TEST(AccessCheck, ThisProgramsTablesGrantNothing) {
    const auto policy = build_access_policy();
    EXPECT_FALSE(policy->application_commands_checked());
    std::vector<std::string> commands = {kPrint, kMaximize, "plugin:__SHELL_CHANNEL__|fetch", "app_command", ""};
    for (const auto& [key, manifest] : build_permission_catalogue()) {
        const std::string module = key == "core" ? "core" : key.substr(5);
        for (const auto& [id, entry] : manifest.permissions) {
            for (const std::string& c : entry.allowed_commands) {
                commands.push_back("plugin:" + module + "|" + c);
            }
        }
    }
    ASSERT_EQ(commands.size(), 5u + 163u);
    for (const std::string& command : commands) {
        for (const RequestOrigin& origin : {kClient, kLocal, kOther}) {
            EXPECT_FALSE(policy->check(command, "main", "main", origin)) << command;
        }
    }
}

}  // namespace
}  // namespace nesk::access
