#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/apple/dock_badge.hpp"
#include "shell/linux/launcher_entry.hpp"
#include "shell/app/app_badge_state.hpp"
#include "shell/policy/app_badge.hpp"

namespace nesk {
namespace {

using Kind = AppBadge::Kind;

constexpr AppBadge kNothing{};
constexpr AppBadge kMark{Kind::Mark, 0};
constexpr AppBadge count(std::uint64_t n) { return {Kind::Count, n}; }

TEST(AppBadgeRequest, OnlyTheWebClientsMainFrameIsHeardAndOnlyInThePageScriptsWords) {
    const std::string_view web = "https://app.example/";
    const std::string_view page = "https://app.example/chat?x#y";
    struct Case {
        std::string_view text;
        std::string_view frame;
        bool main_frame;
        std::optional<AppBadge> heard;
    } cases[] = {
        {"3", page, true, count(3)},
        {"mark", page, true, kMark},
        {"0", page, true, kNothing},
        {"9007199254740991", page, true, count(9007199254740991u)},
        // Another origin, a frame, a page that is none.
        {"3", "https://app.example:8443/", true, std::nullopt},
        {"3", "http://app.example/", true, std::nullopt},
        {"3", "https://evil.example/", true, std::nullopt},
        {"3", page, false, std::nullopt},
        {"3", "about:blank", true, std::nullopt},
        {"3", "", true, std::nullopt},
        // Texts the page script never sends.
        {"9007199254740992", page, true, std::nullopt},
        {"18446744073709551616", page, true, std::nullopt},
        {"03", page, true, std::nullopt},
        {"00", page, true, std::nullopt},
        {"+3", page, true, std::nullopt},
        {"-1", page, true, std::nullopt},
        {"3.5", page, true, std::nullopt},
        {" 3", page, true, std::nullopt},
        {"", page, true, std::nullopt},
        {"Mark", page, true, std::nullopt},
        {"clear", page, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app_badge_request(c.text, c.frame, c.main_frame, web), c.heard) << c.text << " from " << c.frame;
}

TEST(AppBadgeState, NoBadgeOutlivesTheRunAndOneTakenAwayIsNotTakenAwayAgain) {
    AppBadgeState state;
    EXPECT_EQ(state.quit(), std::nullopt) << "nothing shown, nothing to take away";
    for (AppBadge badge : {count(3), kMark}) {
        state.shown(badge);
        EXPECT_EQ(state.quit(), kNothing);
        EXPECT_EQ(state.quit(), std::nullopt);
    }
    state.shown(count(4));
    state.shown(kNothing);
    EXPECT_EQ(state.quit(), std::nullopt) << "the page took its badge away itself";
}

TEST(AppBadgeDisplay, EachDesktopShowsTheCountTheMarkAndNothing) {
    const std::string uri = "application://chat.nesk-messenger.nesk.desktop";
    struct Case {
        AppBadge badge;
        LauncherEntryUpdate linux_entry;
        std::optional<std::string> dock_label;
    } cases[] = {
        {kNothing, {uri, 0, false, false}, std::nullopt},
        {count(1), {uri, 1, true, false}, "1"},
        {kMark, {uri, 0, false, true}, "\u2022"},
        {count(120000), {uri, 120000, true, false}, "120000"},
        {count(9007199254740991u), {uri, 9007199254740991, true, false}, "9007199254740991"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launcher_entry_update(c.badge, "chat.nesk-messenger.nesk.desktop"), c.linux_entry) << c.badge.count;
        EXPECT_EQ(dock_badge_label(c.badge), c.dock_label) << c.badge.count;
    }
}

TEST(AppBadgeDisplay, TheLauncherEntryIsSentFromOneValidObjectPathPerDesktopEntry) {
    const std::string path = launcher_entry_path("chat.nesk-messenger.nesk.desktop");
    const std::string prefix = "/com/canonical/unity/launcherentry/";
    ASSERT_TRUE(path.starts_with(prefix)) << path;
    const std::string last = path.substr(prefix.size());
    ASSERT_FALSE(last.empty());
    for (char c : last) EXPECT_TRUE(c >= '0' && c <= '9') << path;
    EXPECT_EQ(path, launcher_entry_path("chat.nesk-messenger.nesk.desktop"));
    EXPECT_NE(path, launcher_entry_path("other.desktop"));
}

TEST(AppBadgeScript, NoPageGetsTheApiWhenTheWebClientHasNoOrigin) {
    EXPECT_EQ(app_badge_script("not a url", "send"), std::nullopt);
}

}  // namespace
}  // namespace nesk
