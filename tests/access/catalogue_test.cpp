#include "access/access_policy.hpp"
#include "access/permission_catalogue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk::access {
namespace {

using Names = std::vector<std::string>;

TEST(PermissionCatalogue, HoldsTenModulesWithTwoPermissionsPerCommand) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    const Names keys = {"core",      "core:app",       "core:event", "core:image",   "core:menu",
                        "core:path", "core:resources", "core:tray",  "core:webview", "core:window"};
    Names actual;
    for (const auto& [key, manifest] : catalogue) actual.push_back(key);
    EXPECT_EQ(actual, keys);

    const std::vector<std::pair<std::string, std::size_t>> commandCounts = {
        {"core", 0},      {"core:app", 15},      {"core:event", 4}, {"core:image", 5},    {"core:menu", 22},
        {"core:path", 8}, {"core:resources", 1}, {"core:tray", 12}, {"core:webview", 18}, {"core:window", 78}};
    std::size_t permissions = 0;
    for (const auto& [key, commands] : commandCounts) {
        const ModuleManifest& manifest = catalogue.at(key);
        EXPECT_EQ(manifest.permissions.size(), 2 * commands) << key;
        permissions += manifest.permissions.size();
    }
    EXPECT_EQ(permissions, 326u);

    for (const auto& [key, manifest] : catalogue) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(manifest.permission_sets.empty());
        EXPECT_FALSE(manifest.global_scope_schema);
        ASSERT_TRUE(manifest.default_set);
        EXPECT_EQ(manifest.default_set->identifier, "default");
        EXPECT_EQ(manifest.default_set->description, "");
        for (const std::string& id : manifest.default_set->permissions) {
            EXPECT_NE(id.rfind("deny-", 0), 0u) << id;
            // Every default of a module names one of its own permissions.
            if (key != "core") {
                EXPECT_TRUE(manifest.permissions.count(id)) << id;
            }
        }
        for (const auto& [id, entry] : manifest.permissions) {
            EXPECT_EQ(entry.identifier, id);
            EXPECT_EQ(entry.allowed_commands.size() + entry.denied_commands.size(), 1u) << id;
            EXPECT_FALSE(entry.version || entry.description || entry.platforms);
            EXPECT_FALSE(entry.scope.allow || entry.scope.deny);
        }
    }
}

TEST(PermissionCatalogue, NamesPermissionsAfterTheirCommand) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    const ModuleManifest& window = catalogue.at("core:window");
    const PermissionEntry& allow = window.permissions.at("allow-start-dragging");
    EXPECT_EQ(allow.allowed_commands, Names{"start_dragging"});
    EXPECT_TRUE(allow.denied_commands.empty());
    const PermissionEntry& deny = window.permissions.at("deny-start-dragging");
    EXPECT_TRUE(deny.allowed_commands.empty());
    EXPECT_EQ(deny.denied_commands, Names{"start_dragging"});

    EXPECT_EQ(catalogue.at("core:webview").permissions.at("allow-print").allowed_commands, Names{"print"});
    EXPECT_EQ(window.permissions.at("deny-internal-toggle-maximize").denied_commands,
              Names{"internal_toggle_maximize"});
    EXPECT_EQ(catalogue.at("core:menu").permissions.at("allow-set-as-windows-menu-for-nsapp").allowed_commands,
              Names{"set_as_windows_menu_for_nsapp"});
}

TEST(PermissionCatalogue, DefaultSetsKeepTheirOrder) {
    const PermissionCatalogue catalogue = build_permission_catalogue();
    EXPECT_EQ(catalogue.at("core").default_set->permissions,
              (Names{"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                     "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                     "core:tray:default"}));
    EXPECT_EQ(catalogue.at("core:event").default_set->permissions,
              (Names{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
    EXPECT_EQ(catalogue.at("core:webview").default_set->permissions,
              (Names{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                     "allow-internal-toggle-devtools"}));

    const std::vector<std::pair<std::string, std::size_t>> sizes = {
        {"core:app", 8},       {"core:image", 5}, {"core:menu", 22},  {"core:path", 8},
        {"core:resources", 1}, {"core:tray", 12}, {"core:window", 28}};
    for (const auto& [key, size] : sizes) {
        EXPECT_EQ(catalogue.at(key).default_set->permissions.size(), size) << key;
    }
    const Names& window = catalogue.at("core:window").default_set->permissions;
    EXPECT_EQ(window.front(), "allow-get-all-windows");
    EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
    const Names& menu = catalogue.at("core:menu").default_set->permissions;
    EXPECT_EQ(menu.front(), "allow-new");
    EXPECT_EQ(menu.back(), "allow-set-icon");
}

TEST(PermissionCatalogue, ReachableThroughTheProgramsPolicy) {
    const auto policy = build_access_policy();
    const ModuleManifest* core = policy->manifest("core");
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->permissions.empty());
    EXPECT_EQ(core->default_set->permissions.size(), 9u);
    EXPECT_NE(policy->manifest("core:tray"), nullptr);
    EXPECT_EQ(policy->manifest("tray"), nullptr);
    EXPECT_EQ(policy->manifest("core:"), nullptr);
}

}  // namespace
}  // namespace nesk::access
