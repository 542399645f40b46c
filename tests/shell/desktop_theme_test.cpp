#include "shell/desktop_theme.hpp"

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
    for (const auto& c : cases)
        EXPECT_EQ(theme_from_desktop(c.appearance), c.expected) << c.appearance.gtk_theme_name;
}

}  // namespace
}  // namespace nesk
