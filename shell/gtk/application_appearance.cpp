#include "shell/gtk/application_appearance.hpp"

#include <cstring>
#include <string>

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
    GVariant* v = g_variant_ref(value);
    while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(v);
        g_variant_unref(v);
        v = inner;
    }
    std::optional<std::uint32_t> out;
    if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(v);
    if (v) g_variant_unref(v);
    return out;
}

std::optional<std::uint32_t> read_portal(GDBusConnection* bus) {
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                                                  g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kPortalTimeoutMs, nullptr, nullptr);
    if (!reply) return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    auto out = color_scheme_of(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return out;
}

}  // namespace

DesktopAppearanceWatcher::DesktopAppearanceWatcher(GDBusConnection* session_bus, std::function<void(Theme)> on_change)
    : settings_(gtk_settings_get_default()), on_change_(std::move(on_change)) {
    if (session_bus) {
        bus_ = G_DBUS_CONNECTION(g_object_ref(session_bus));
        portal_color_scheme_ = read_portal(bus_);
        portal_subscription_ = g_dbus_connection_signal_subscribe(
            bus_, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kNamespace,
            G_DBUS_SIGNAL_FLAGS_NONE, on_portal_signal, this, nullptr);
    }
    if (settings_) {
        g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(on_settings_notify), this);
        g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_settings_notify), this);
    }
    update();
}

DesktopAppearanceWatcher::~DesktopAppearanceWatcher() {
    if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
    if (bus_) {
        if (portal_subscription_) g_dbus_connection_signal_unsubscribe(bus_, portal_subscription_);
        g_object_unref(bus_);
    }
}

void DesktopAppearanceWatcher::update() {
    if (applying_) return;
    DesktopAppearance appearance;
    appearance.portal_color_scheme = portal_color_scheme_;
    if (settings_) {
        gboolean prefer_dark = FALSE;
        gchar* theme_name = nullptr;
        g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name,
                     nullptr);
        appearance.gtk_prefers_dark = prefer_dark;
        if (theme_name) appearance.gtk_theme_name = theme_name;
        g_free(theme_name);
    }
    theme_ = theme_from_desktop(appearance);
    // A portal preference is the desktop's, GTK themes do not read it by themselves: make the
    // window's own widgets follow it too.
    if (settings_ && portal_color_scheme_ && *portal_color_scheme_ != 0) {
        applying_ = true;
        g_object_set(settings_, "gtk-application-prefer-dark-theme", theme_ == Theme::Dark, nullptr);
        applying_ = false;
    }
    if (on_change_) on_change_(theme_);
}

void DesktopAppearanceWatcher::on_settings_notify(GObject*, GParamSpec*, gpointer self) {
    static_cast<DesktopAppearanceWatcher*>(self)->update();
}

void DesktopAppearanceWatcher::on_portal_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                const gchar*, GVariant* parameters, gpointer self) {
    auto* watcher = static_cast<DesktopAppearanceWatcher*>(self);
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    if (ns && key && std::strcmp(ns, kNamespace) == 0 && std::strcmp(key, kKey) == 0) {
        watcher->portal_color_scheme_ = color_scheme_of(value);
        watcher->update();
    }
    if (value) g_variant_unref(value);
}

}  // namespace nesk::gtk
