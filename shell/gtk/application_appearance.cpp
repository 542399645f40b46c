#include "shell/gtk/application_appearance.hpp"

#include <cstring>
#include <string>

#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// Long enough for a live portal, short enough that a missing one does not hold up the window.
constexpr gint kPortalTimeoutMs = 300;

// The portal wraps the value in one or two variants depending on its version.
std::optional<std::uint32_t> color_scheme_of(GVariant* value) {
    GlibPtr<GVariant, g_variant_unref> v(value ? g_variant_ref(value) : nullptr);
    while (v && g_variant_is_of_type(v.get(), G_VARIANT_TYPE_VARIANT)) v.reset(g_variant_get_variant(v.get()));
    if (v && g_variant_is_of_type(v.get(), G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(v.get());
    return std::nullopt;
}

std::optional<std::uint32_t> read_portal(GDBusConnection* bus) {
    GlibPtr<GVariant, g_variant_unref> reply(g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, kSettingsInterface, "Read", g_variant_new("(ss)", kNamespace, kKey),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs, nullptr, nullptr));
    if (!reply) return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    GlibPtr<GVariant, g_variant_unref> owned(value);
    return color_scheme_of(value);
}

}  // namespace

namespace {

DesktopAppearance toolkit_appearance(GtkSettings* settings) {
    DesktopAppearance appearance;
    if (!settings) return appearance;
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    GlibString owned(theme_name);
    appearance.gtk_prefers_dark = prefer_dark;
    if (theme_name) appearance.gtk_theme_name = theme_name;
    return appearance;
}

}  // namespace

DesktopAppearanceWatcher::DesktopAppearanceWatcher(GDBusConnection* session_bus, std::function<void(Theme)> on_change)
    : settings_(gtk_settings_get_default()), on_change_(std::move(on_change)) {
    DesktopAppearance desktop = toolkit_appearance(settings_);
    if (session_bus) {
        bus_.reset(G_DBUS_CONNECTION(g_object_ref(session_bus)));
        desktop.portal_color_scheme = read_portal(bus_.get());
        portal_subscription_ = g_dbus_connection_signal_subscribe(
            bus_.get(), kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kNamespace,
            G_DBUS_SIGNAL_FLAGS_NONE, guarded<&on_portal_signal>, this, nullptr);
    }
    tracker_.emplace(std::move(desktop));
    if (settings_) {
        g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(guarded<&on_settings_notify>), this);
        g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme",
                         G_CALLBACK(guarded<&on_settings_notify>), this);
    }
    apply(tracker_->start());
}

DesktopAppearanceWatcher::~DesktopAppearanceWatcher() {
    if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
    if (bus_ && portal_subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), portal_subscription_);
}

void DesktopAppearanceWatcher::apply(DesktopThemeTracker::Step step) {
    if (settings_ && step.set_toolkit_prefers_dark) {
        // The window's own widgets follow the portal's preference too.
        applying_ = true;
        g_object_set(settings_, "gtk-application-prefer-dark-theme", *step.set_toolkit_prefers_dark, nullptr);
        applying_ = false;
    }
    const bool changed = step.theme != theme_ || !reported_;
    theme_ = step.theme;
    reported_ = true;
    if (changed && on_change_) on_change_(theme_);
}

void DesktopAppearanceWatcher::on_settings_notify(GObject*, GParamSpec*, gpointer self) {
    auto* watcher = static_cast<DesktopAppearanceWatcher*>(self);
    if (watcher->applying_) return;
    DesktopAppearance now = toolkit_appearance(watcher->settings_);
    watcher->apply(watcher->tracker_->toolkit_changed(now.gtk_prefers_dark, std::move(now.gtk_theme_name)));
}

void DesktopAppearanceWatcher::on_portal_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar*, GVariant* parameters, gpointer self) {
    auto* watcher = static_cast<DesktopAppearanceWatcher*>(self);
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    GlibPtr<GVariant, g_variant_unref> owned(value);
    if (ns && key && std::strcmp(ns, kNamespace) == 0 && std::strcmp(key, kKey) == 0)
        watcher->apply(watcher->tracker_->portal_changed(color_scheme_of(value)));
}

}  // namespace nesk::gtk
