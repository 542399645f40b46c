// Follows the desktop's light or dark preference: the settings portal when there is one, else
// the GTK settings. Tells its listener the theme once at start and then on every change.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <cstdint>

#include "shell/linux/desktop_theme.hpp"
#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

class DesktopAppearanceWatcher {
public:
    // `session_bus` may be null (no portal then). Main thread only, after GTK is initialised.
    DesktopAppearanceWatcher(GDBusConnection* session_bus, std::function<void(Theme)> on_change);
    ~DesktopAppearanceWatcher();
    DesktopAppearanceWatcher(const DesktopAppearanceWatcher&) = delete;
    DesktopAppearanceWatcher& operator=(const DesktopAppearanceWatcher&) = delete;

    Theme current() const { return theme_; }

private:
    static void on_settings_notify(GObject*, GParamSpec*, gpointer self);
    static void on_portal_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GVariant* parameters, gpointer self);
    void apply(DesktopThemeTracker::Step step);

    GtkSettings* settings_ = nullptr;
    GlibPtr<GDBusConnection> bus_;
    guint portal_subscription_ = 0;
    std::optional<DesktopThemeTracker> tracker_;
    std::function<void(Theme)> on_change_;
    Theme theme_ = Theme::Light;
    bool reported_ = false;
    bool applying_ = false;
};

}  // namespace nesk::gtk
