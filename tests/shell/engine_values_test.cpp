// Values handed to the engine as numbers or names: the inactive-scheduling policy and the theme
// read from the system appearance.
#include "shell/apple/background_throttling.hpp"
#include "shell/apple/system_appearance.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(EngineValues, InactiveSchedulingPolicy) {
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::Suspend), 0);
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::Throttle), 1);
    EXPECT_EQ(inactive_scheduling_policy(BackgroundThrottling::Disabled), 2);
}

TEST(EngineValues, ThemeFromSystemAppearance) {
    EXPECT_EQ(theme_from_system_appearance(SystemAppearance::Dark), Theme::Dark);
    EXPECT_EQ(theme_from_system_appearance(SystemAppearance::Light), Theme::Light);
    EXPECT_EQ(theme_from_system_appearance(SystemAppearance::Unmatched), Theme::Light);
}

}  // namespace
}  // namespace nesk
