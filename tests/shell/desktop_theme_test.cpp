#include "shell/linux/desktop_theme.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(DesktopTheme, PortalPreferenceThenGtkSettings) {
    struct Case {
        DesktopAppearance appearance;
        Theme expected;
    };
    const Case cases[] = {
        {{std::nullopt, false, "Adwaita"}, Theme::Light},
        {{std::nullopt, false, "Adwaita-dark"}, Theme::Dark},
        {{std::nullopt, false, "Adwaita:dark"}, Theme::Dark},
        {{std::nullopt, false, "Darkness"}, Theme::Light},
        {{std::nullopt, true, "Adwaita"}, Theme::Dark},
        {{0u, false, "Adwaita-Dark"}, Theme::Dark},
        {{1u, false, "Adwaita"}, Theme::Dark},
        {{2u, true, "Adwaita-dark"}, Theme::Light},
    };
    for (const auto& c : cases) EXPECT_EQ(theme_from_desktop(c.appearance), c.expected) << c.appearance.gtk_theme_name;
}

// The desktop switches between light and dark while the program runs; the toolkit setting the
// tracker writes must never be mistaken for the desktop's own.
TEST(DesktopTheme, FollowsThePortalBothWaysWithoutReadingBackItsOwnSetting) {
    DesktopThemeTracker tracker({0u, false, "Adwaita"});
    auto s = tracker.start();
    EXPECT_EQ(s.theme, Theme::Light);
    EXPECT_FALSE(s.set_toolkit_prefers_dark);

    s = tracker.portal_changed(1u);
    EXPECT_EQ(s.theme, Theme::Dark);
    EXPECT_EQ(s.set_toolkit_prefers_dark, true);
    // The toolkit announces the value just written: still the program's, not the desktop's.
    s = tracker.toolkit_changed(true, "Adwaita");
    EXPECT_EQ(s.theme, Theme::Dark);
    EXPECT_FALSE(s.set_toolkit_prefers_dark);

    s = tracker.portal_changed(0u);
    EXPECT_EQ(s.theme, Theme::Light) << "back to no preference: the desktop's own light theme";
    EXPECT_EQ(s.set_toolkit_prefers_dark, false) << "the desktop's own value is restored";

    s = tracker.portal_changed(1u);
    EXPECT_EQ(s.theme, Theme::Dark);
    s = tracker.portal_changed(2u);
    EXPECT_EQ(s.theme, Theme::Light);
    EXPECT_EQ(s.set_toolkit_prefers_dark, false);
    s = tracker.portal_changed(std::nullopt);
    EXPECT_EQ(s.theme, Theme::Light);
    EXPECT_FALSE(s.set_toolkit_prefers_dark) << "already the desktop's value";
}

TEST(DesktopTheme, WithoutAPortalTheToolkitSettingsDecide) {
    DesktopThemeTracker tracker({std::nullopt, true, "Adwaita"});
    EXPECT_EQ(tracker.start().theme, Theme::Dark);
    auto s = tracker.toolkit_changed(false, "Adwaita");
    EXPECT_EQ(s.theme, Theme::Light);
    EXPECT_FALSE(s.set_toolkit_prefers_dark) << "nothing is written without a portal preference";
    EXPECT_EQ(tracker.toolkit_changed(false, "Adwaita-dark").theme, Theme::Dark);
}

}  // namespace
}  // namespace nesk
