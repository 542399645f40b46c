#include "shell/gtk/launcher_entry.hpp"

#include "shell/app/fatal.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/linux/launcher_entry.hpp"

namespace nesk::gtk {
namespace {

// The entry's properties as the interface carries them, in Update and in Query's answer.
GVariant* properties_of(const LauncherEntryUpdate& u) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(u.count));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(u.count_visible));
    g_variant_builder_add(&properties, "{sv}", "urgent", g_variant_new_boolean(u.urgent));
    return g_variant_builder_end(&properties);
}

GDBusInterfaceInfo* interface_info() {
    // Parsed once, for the whole run.
    static const GlibPtr<GDBusNodeInfo, g_dbus_node_info_unref> node(
        g_dbus_node_info_new_for_xml(kLauncherEntryIntrospection, nullptr));
    return node ? g_dbus_node_info_lookup_interface(node.get(), kLauncherEntryInterface) : nullptr;
}

}  // namespace

LauncherEntry::LauncherEntry(GDBusConnection* bus, const DesktopIdentity& desktop, std::function<AppBadge()> current)
    : bus_(bus ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      desktop_file_(desktop.desktop_file),
      path_(launcher_entry_path(desktop.desktop_file)),
      current_(std::move(current)) {
    assert_main_thread("show the application badge");
    if (!bus_) return;
    static const GDBusInterfaceVTable vtable = {guarded<&LauncherEntry::on_method_call>, nullptr, nullptr, {}};
    // Another object at the path (a second entry in this process) keeps it: the badge is then
    // still sent, and only Query goes unanswered.
    registration_ =
        g_dbus_connection_register_object(bus_, path_.c_str(), interface_info(), &vtable, this, nullptr, nullptr);
}

LauncherEntry::~LauncherEntry() {
    if (!bus_) return;
    if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
}

void LauncherEntry::show(AppBadge badge) {
    if (!bus_) return;
    const LauncherEntryUpdate u = launcher_entry_update(badge, desktop_file_);
    // A signal to everyone listening: no dock answers, and a bus without one is no failure.
    g_dbus_connection_emit_signal(bus_, nullptr, path_.c_str(), kLauncherEntryInterface, "Update",
                                  g_variant_new("(s@a{sv})", u.app_uri.c_str(), properties_of(u)), nullptr);
}

// GDBus answers a method the interface's description lacks by itself: this is Query.
void LauncherEntry::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                                   GDBusMethodInvocation* invocation, gpointer self) {
    auto* entry = static_cast<LauncherEntry*>(self);
    const LauncherEntryUpdate u =
        launcher_entry_update(entry->current_ ? entry->current_() : AppBadge{}, entry->desktop_file_);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a{sv})", properties_of(u)));
}

}  // namespace nesk::gtk
