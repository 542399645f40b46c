// The application badge on Linux docks and launchers: the launcher-entry interface's Update
// signal (com.canonical.Unity.LauncherEntry) on the session bus, for NESK's desktop entry.
#pragma once

#include <gio/gio.h>

#include <string>

#include "config/desktop_identity.hpp"
#include "shell/linux/launcher_entry.hpp"
#include "shell/policy/app_badge.hpp"

namespace nesk::gtk {

class LauncherEntry {
public:
    // `bus` may be null (no session bus): then nothing is shown. Main thread only.
    LauncherEntry(GDBusConnection* bus, const DesktopIdentity& desktop);
    // NESK quits: a badge it shows is taken away, and the bus is flushed so the dock hears it.
    ~LauncherEntry();
    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;

    void show(AppBadge badge);

private:
    void emit(AppBadge badge);

    GDBusConnection* bus_ = nullptr;
    std::string desktop_file_;
    std::string path_;
    AppBadgeState state_;
};

}  // namespace nesk::gtk
