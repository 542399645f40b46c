// The application badge on Linux docks and launchers: the launcher-entry interface
// (com.canonical.Unity.LauncherEntry) on the session bus, for NESK's desktop entry. Each change
// is an Update signal; a dock that starts later asks the entry's object with Query.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "config/desktop_identity.hpp"
#include "shell/linux/launcher_entry.hpp"
#include "port/app_badge.hpp"

namespace nesk::gtk {

class LauncherEntry {
public:
    // `bus` may be null (no session bus): then nothing is shown. A dock that asks is answered
    // with `current`. Main thread only.
    LauncherEntry(GDBusConnection* bus, const DesktopIdentity& desktop, std::function<AppBadge()> current);
    // NESK quits: the object no longer answers, and the bus is flushed so the dock hears the
    // last badge shown (none, at quit).
    ~LauncherEntry();
    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;

    void show(AppBadge badge);

private:
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                               GDBusMethodInvocation* invocation, gpointer self);

    GDBusConnection* bus_ = nullptr;
    guint registration_ = 0;  // the entry's object on the bus; 0 when it could not be registered
    std::string desktop_file_;
    std::string path_;
    std::function<AppBadge()> current_;
};

}  // namespace nesk::gtk
