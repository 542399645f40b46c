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

// The interface as the entry's object serves it: the Update signal, and the Query method by which
// a dock that started after the last Update asks for the entry's properties now.
inline constexpr const char* kLauncherEntryIntrospection =
    "<node>"
    "<interface name='com.canonical.Unity.LauncherEntry'>"
    "<method name='Query'><arg type='a{sv}' name='properties' direction='out'/></method>"
    "<signal name='Update'><arg type='s' name='app_uri'/><arg type='a{sv}' name='properties'/></signal>"
    "</interface>"
    "</node>";

LauncherEntryUpdate launcher_entry_update(AppBadge badge, std::string_view desktop_file);

// The object path the updates are sent from, one per desktop entry, as the interface's other
// senders name theirs.
std::string launcher_entry_path(std::string_view desktop_file);

}  // namespace nesk
