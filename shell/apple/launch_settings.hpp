// How the application presents itself once launching has finished: a regular application with a
// Dock icon and the menu bar, brought to the front ahead of whatever else is active.
#pragma once

namespace nesk {

struct LaunchSettings {
    bool regular_application = true;  // Dock icon and menu bar; not an accessory or background agent
    bool dock_icon_visible = true;
    bool activate_ignoring_other_apps = true;
};
inline constexpr LaunchSettings kLaunchSettings{};

}  // namespace nesk
