#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/asset_table.hpp"
#include "assets/default_icon.hpp"
#include "access/access_policy.hpp"
#include "config/build_context.hpp"
#include "config/build_values.hpp"

namespace nesk {
namespace {

TEST(BuildAppContext, HoldsEveryPartWithoutCopyingCompiledData) {
    const assets::AssetTable& table = assets::packaged_assets();
    const AppContext context = build_app_context(table);

    EXPECT_EQ(context.assets, &table);
    ASSERT_EQ(context.config.windowSpecs.size(), 1u);
    EXPECT_EQ(context.config.windowSpecs.front().label, "main");
    EXPECT_EQ(context.config.windowSpecs.front().url, WindowUrl::external(std::string(kWebOrigin)));
    EXPECT_EQ(context.identity.identifier, context.config.identifier);
    EXPECT_EQ(context.identity.versionNumbers.minor, 1u);

    ASSERT_TRUE(context.default_window_icon);
    EXPECT_EQ(context.default_window_icon->width, 32u);
    EXPECT_EQ(context.default_window_icon->height, 32u);
    EXPECT_EQ(context.default_window_icon->rgba.data(), assets::default_window_icon().rgba.data());

    EXPECT_FALSE(context.plugin_global_scripts);
    ASSERT_TRUE(context.access);
    EXPECT_FALSE(context.access->application_commands_checked());
    // The program's own values: the real camera and microphone, never the engine's stand-ins.
    EXPECT_FALSE(context.mock_capture_devices);
}

// The product's values never read the end-to-end tests' switch: its page keeps the engine's
// Notification API whatever the environment holds.
TEST(BuildAppContext, TheProductReadsNoTestSwitch) {
    static_assert(!kReadsTestSwitches);
    ASSERT_EQ(::setenv("NESK_E2E_PAGE_NOTIFICATIONS", "1", 1), 0);
    const AppContext context = build_app_context(assets::packaged_assets());
    ::unsetenv("NESK_E2E_PAGE_NOTIFICATIONS");
    EXPECT_FALSE(context.notifications_by_page_script);
}

}  // namespace
}  // namespace nesk
