// Web-view decisions: navigation, responses, downloads, dialogs, permissions, data stores.
#include "shell/policy/media_permission.hpp"
#include "shell/policy/navigation_policy.hpp"
#include "shell/app/web_view_scheme_request.hpp"
#include "shell/app/web_view_settings.hpp"
#include "shell/linux/engine_ui.hpp"
#include "shell/policy/web_view_ui_policy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace nesk {
namespace {

TEST(NavigationPolicy, DownloadMarkedActionsNeedADownloadHandler) {
    NavigationCheck allow_all;
    EXPECT_EQ(decide_navigation_action(true, false, "https://app.example/file.bin", allow_all),
              NavigationActionPolicy::Cancel);
    EXPECT_EQ(decide_navigation_action(true, true, "https://app.example/file.bin", allow_all),
              NavigationActionPolicy::Download);
    // Marked downloads never reach the check, even one that would refuse.
    NavigationCheck refuse;
    refuse.app_handler = [](std::string_view) { return false; };
    EXPECT_EQ(decide_navigation_action(true, true, "https://x/", refuse), NavigationActionPolicy::Download);
}

TEST(NavigationPolicy, CheckOrder) {
    int module_calls = 0;
    auto refusing_module = [&](std::string_view) {
        ++module_calls;
        return false;
    };
    auto allowing_module = [&](std::string_view) {
        ++module_calls;
        return true;
    };

    NavigationCheck none;  // this program: no handler, no refusing module
    EXPECT_EQ(decide_navigation_action(false, false, "https://other.example/page", none),
              NavigationActionPolicy::Allow);
    EXPECT_EQ(decide_navigation_action(false, false, "blob:https://app.example/1", none),
              NavigationActionPolicy::Allow);

    NavigationCheck with_app;
    with_app.app_handler = [](std::string_view url) { return url != "https://blocked.example/"; };
    EXPECT_EQ(decide_navigation_action(false, false, "https://blocked.example/", with_app),
              NavigationActionPolicy::Cancel);
    // Text that is no URL at all is left to the engine, handler or not.
    EXPECT_EQ(decide_navigation_action(false, false, "not a url", with_app), NavigationActionPolicy::Allow);
    with_app.app_handler = [](std::string_view) { return false; };
    EXPECT_EQ(decide_navigation_action(false, false, "::", with_app), NavigationActionPolicy::Allow);

    NavigationCheck modules;
    modules.modules = {allowing_module, refusing_module, allowing_module};
    EXPECT_EQ(decide_navigation_action(false, false, "https://a/", modules), NavigationActionPolicy::Allow)
        << "modules are asked only once the view is registered";
    EXPECT_EQ(module_calls, 0);
    modules.view_registered = [] { return true; };
    EXPECT_EQ(decide_navigation_action(false, false, "https://a/", modules), NavigationActionPolicy::Cancel);
    EXPECT_EQ(module_calls, 2) << "the first refusal ends the round";
}

TEST(NavigationPolicy, ResponsesAndDownloadStarts) {
    EXPECT_EQ(decide_navigation_response(false, false), NavigationResponsePolicy::Allow);
    EXPECT_EQ(decide_navigation_response(true, false), NavigationResponsePolicy::Allow);
    EXPECT_EQ(decide_navigation_response(true, true), NavigationResponsePolicy::Allow);
    EXPECT_EQ(decide_navigation_response(false, true), NavigationResponsePolicy::Download);
    EXPECT_EQ(decide_download_start(false), DownloadStartPolicy::Cancel);
}

TEST(WebViewUiPolicy, NoWindowsNoDialogsReloadOnCrash) {
    EXPECT_FALSE(kOpensNewWindows);
    for (auto kind : {ScriptDialogKind::Alert, ScriptDialogKind::Confirm, ScriptDialogKind::Prompt}) {
        ScriptDialogAnswer a = answer_script_dialog(kind);
        EXPECT_FALSE(a.confirmed);
        EXPECT_FALSE(a.prompt_text);
    }
    EXPECT_TRUE(answer_script_dialog(ScriptDialogKind::BeforeUnload).confirmed)
        << "an unseen question never holds the page";
    EXPECT_TRUE(kReloadsAfterContentProcessEnds);
}

TEST(MediaPermission, GrantedOnlyToTheWebClientsOwnOrigin) {
    const std::string_view web = "https://app.example/";
    struct Case {
        PermissionKind kind;
        std::string_view page;
        bool granted;
    } cases[] = {
        {PermissionKind::UserMedia, "https://app.example/chat?x=1#y", true},
        {PermissionKind::UserMedia, "HTTPS://App.Example:443/", true},
        {PermissionKind::UserMedia, "https://app.example:8443/", false},
        {PermissionKind::UserMedia, "http://app.example/", false},
        {PermissionKind::UserMedia, "https://evil.example/", false},
        {PermissionKind::UserMedia, "https://app.example.evil.example/", false},
        {PermissionKind::UserMedia, "about:blank", false},
        {PermissionKind::UserMedia, "", false},
        {PermissionKind::Other, "https://app.example/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(grant_permission(c.kind, c.page, web), c.granted) << c.page;
    EXPECT_TRUE(grant_permission(PermissionKind::UserMedia, "http://127.0.0.1:4000/a", "http://127.0.0.1:4000/"));
    EXPECT_FALSE(grant_permission(PermissionKind::UserMedia, "http://127.0.0.1:4001/", "http://127.0.0.1:4000/"));
    EXPECT_FALSE(grant_permission(PermissionKind::UserMedia, "about:blank", "about:blank"));
}

TEST(WebViewSettings, DataStoreByIncognitoAndIdentifier) {
    WindowSpec spec;
    EXPECT_EQ(choose_data_store(spec).kind, DataStoreChoice::Kind::Persistent);
    std::array<std::uint8_t, 16> id{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0, 1, 2, 3, 4, 5, 6, 0xff};
    spec.dataStoreIdentifier = id;
    EXPECT_EQ(choose_data_store(spec), (DataStoreChoice{DataStoreChoice::Kind::Identified, id}));
    spec.incognito = true;
    EXPECT_EQ(choose_data_store(spec).kind, DataStoreChoice::Kind::NonPersistent) << "incognito wins";

    EXPECT_EQ(uuid_text(id), "12345678-9abc-def0-0001-0203040506ff");

    const std::string app = "chat.nesk-messenger.nesk";
    auto dirs = data_store_directories({}, "/home/u/.local/share", "/home/u/.cache", app);
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->data, "/home/u/.local/share/chat.nesk-messenger.nesk");
    EXPECT_EQ(dirs->cache, "/home/u/.cache/chat.nesk-messenger.nesk");
    EXPECT_EQ(dirs->cookies, "/home/u/.local/share/chat.nesk-messenger.nesk/cookies.sqlite");
    dirs = data_store_directories({DataStoreChoice::Kind::Identified, id}, "/d", "/c", app);
    ASSERT_TRUE(dirs);
    EXPECT_EQ(dirs->data, "/d/chat.nesk-messenger.nesk/12345678-9abc-def0-0001-0203040506ff");
    EXPECT_EQ(dirs->cache, "/c/chat.nesk-messenger.nesk/12345678-9abc-def0-0001-0203040506ff");
    EXPECT_EQ(dirs->cookies, "/d/chat.nesk-messenger.nesk/12345678-9abc-def0-0001-0203040506ff/cookies.sqlite");
    EXPECT_FALSE(data_store_directories({DataStoreChoice::Kind::NonPersistent, {}}, "/d", "/c", app));
    for (std::string_view bad : {"", ".", "..", "../x", "a/b"}) {
        EXPECT_FALSE(data_store_directories({}, "/d", "/c", bad)) << bad;
    }
}

}  // namespace
}  // namespace nesk

namespace nesk {
namespace {

TEST(WebViewSettings, InitialLoadUrl) {
    EXPECT_EQ(initial_load_url(WindowUrl::external("https://app.example/")), "https://app.example/");
    EXPECT_EQ(initial_load_url(WindowUrl::packaged("index.html")), "shell://localhost/index.html");
    EXPECT_EQ(initial_load_url(WindowUrl::packaged("/sub/page.html")), "shell://localhost/sub/page.html");
    EXPECT_EQ(initial_load_url(WindowUrl::custom_scheme("app://x/")), "app://x/");
    EXPECT_FALSE(initial_load_url(WindowUrl::custom_scheme("about:blank")));
}

TEST(WebViewSchemeRequest, EngineReservedSchemes) {
    EXPECT_TRUE(engine_reserved_scheme("HTTPS"));
    EXPECT_TRUE(engine_reserved_scheme("blob"));
    EXPECT_FALSE(engine_reserved_scheme("ipc"));
    EXPECT_FALSE(engine_reserved_scheme("shell"));
}

TEST(WebViewSchemeRequest, OnlyMethodsOtherThanGetAndHeadHaveABodyToRead) {
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "OPTIONS", "get", ""})
        EXPECT_TRUE(method_may_carry_body(method)) << method;
    EXPECT_FALSE(method_may_carry_body("GET"));
    EXPECT_FALSE(method_may_carry_body("HEAD"));
}

// The bounded read that keeps a stalled engine stream from freezing the main thread.
TEST(WebViewSchemeRequest, ReadWithinHandsOverWhatTheReadGaveInTime) {
    const BodyRead bytes = read_within([] { return BodyRead{std::vector<std::uint8_t>{1, 2, 3}}; });
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(bytes));
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(bytes), (std::vector<std::uint8_t>{1, 2, 3}));

    const BodyRead too_large = read_within([] { return BodyRead{BodyFailure::TooLarge}; });
    EXPECT_EQ(std::get<BodyFailure>(too_large), BodyFailure::TooLarge);

    const BodyRead thrown = read_within([]() -> BodyRead { throw std::runtime_error("stream broke"); });
    EXPECT_EQ(std::get<BodyFailure>(thrown), BodyFailure::Unreadable);
}

TEST(WebViewSchemeRequest, ReadWithinGivesUpOnAStalledReadAndLeavesItToFinish) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> read_ended = finished->get_future();

    const auto started = std::chrono::steady_clock::now();
    const BodyRead stalled = read_within(
        [released, finished] {
            released.wait();
            finished->set_value();
            return BodyRead{std::vector<std::uint8_t>{9}};
        },
        std::chrono::milliseconds(50));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(std::get<BodyFailure>(stalled), BodyFailure::Unreadable);
    EXPECT_GE(waited, std::chrono::milliseconds(50));

    // The stalled read still ends normally once its stream moves, with nothing left waiting on it.
    release.set_value();
    EXPECT_EQ(read_ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace nesk
