// The application badge as Linux docks and launchers read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "port/app_badge.hpp"

namespace nesk {

// One Update signal of the launcher-entry interface that Linux docks and launchers read
// (com.canonical.Unity.LauncherEntry): the entry it is for and its properties. The count is the
// number itself; each dock draws it its own way. A mark has no count on that interface: it is
// shown as the entry asking for attention.
struct LauncherEntryUpdate {
    std::string app_uri;  // "application://" + the desktop entry's file name
    std::int64_t count = 0;
    bool count_visible = false;
    bool urgent = false;

    bool operator==(const LauncherEntryUpdate&) const = default;
};

inline constexpr const char* kLauncherEntryInterface = "com.canonical.Unity.LauncherEntry";

LauncherEntryUpdate launcher_entry_update(AppBadge badge, std::string_view desktop_file);

// The object path the updates are sent from, one per desktop entry, as the interface's other
// senders name theirs.
std::string launcher_entry_path(std::string_view desktop_file);

}  // namespace nesk
