#include "shell/gtk/launcher_entry.hpp"

#include "shell/app/fatal.hpp"
#include "shell/linux/launcher_entry.hpp"

namespace nesk::gtk {

LauncherEntry::LauncherEntry(GDBusConnection* bus, const DesktopIdentity& desktop)
    : bus_(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      desktop_file_(desktop.desktop_file),
      path_(launcher_entry_path(desktop.desktop_file)) {
    assert_main_thread("show the application badge");
}

LauncherEntry::~LauncherEntry() {
    if (!bus_) return;
    if (auto badge = state_.quit()) emit(*badge);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
}

void LauncherEntry::show(AppBadge badge) {
    if (!bus_) return;
    state_.shown(badge);
    emit(badge);
}

void LauncherEntry::emit(AppBadge badge) {
    const LauncherEntryUpdate u = launcher_entry_update(badge, desktop_file_);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(u.count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(u.count_visible));
    g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(u.urgent));
    // A signal to everyone listening: no dock answers, and a bus without one is no failure.
    g_dbus_connection_emit_signal(bus_, nullptr, path_.c_str(), kLauncherEntryInterface, "Update",
                                  g_variant_new("(sa{sv})", u.app_uri.c_str(), &properties), nullptr);
}

}  // namespace nesk::gtk
