#include "shell/gtk/menu.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include "shell/app/fatal.hpp"
#include "shell/gtk/editing.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/linux/menu_linux.hpp"

namespace nesk::gtk {

namespace {

// Everything the installed bar needs for its life; owned by the window.
struct InstalledMenu {
    MenuModel model;
    MenuActions actions;
    GtkWindow* window = nullptr;
    GtkWidget* about = nullptr;  // the About dialog while it is open; cleared when it is destroyed

    ~InstalledMenu() {
        if (!about) return;
        g_signal_handlers_disconnect_by_data(about, this);
        gtk_widget_destroy(about);
    }
};

struct ItemBinding {
    InstalledMenu* menu;
    const MenuItem* item;
};

// The About panel it stands for leaves the window usable: the dialog is not modal, there is
// one at a time, and asking again brings the open one forward.
void show_about(InstalledMenu& menu, const AboutInfo& info) {
    if (menu.about) {
        gtk_window_present(GTK_WINDOW(menu.about));
        return;
    }
    GtkWidget* dialog = gtk_about_dialog_new();
    GtkAboutDialog* about = GTK_ABOUT_DIALOG(dialog);
    if (info.name) gtk_about_dialog_set_program_name(about, info.name->c_str());
    if (info.version) gtk_about_dialog_set_version(about, info.version->c_str());
    if (info.comments) gtk_about_dialog_set_comments(about, info.comments->c_str());
    if (info.copyright) gtk_about_dialog_set_copyright(about, info.copyright->c_str());
    if (info.license) gtk_about_dialog_set_license(about, info.license->c_str());
    if (info.website) gtk_about_dialog_set_website(about, info.website->c_str());
    if (info.website_label) gtk_about_dialog_set_website_label(about, info.website_label->c_str());
    if (info.authors) {
        const gchar* authors[] = {info.authors->c_str(), nullptr};
        gtk_about_dialog_set_authors(about, authors);
    }
    gtk_window_set_transient_for(GTK_WINDOW(dialog), menu.window);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    menu.about = dialog;
    g_signal_connect(dialog, "destroy",
                     G_CALLBACK(+[](GtkWidget*, gpointer data) { static_cast<InstalledMenu*>(data)->about = nullptr; }),
                     &menu);
    gtk_window_present(GTK_WINDOW(dialog));
}

void activate(InstalledMenu& menu, const MenuItem& item) {
    const MenuActions& a = menu.actions;
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (item.kind) {
        case MenuItemKind::About:
            if (item.about) show_about(menu, *item.about);
            return;
        case MenuItemKind::Quit: call(a.quit); return;
        case MenuItemKind::CloseWindow: call(a.close_window); return;
        case MenuItemKind::Minimize: call(a.minimize); return;
        case MenuItemKind::Maximize: call(a.zoom); return;
        case MenuItemKind::FullScreen: call(a.toggle_fullscreen); return;
        default: break;
    }
    if (const char* command = editing_command(item.kind)) {
        WebViewHandle* handle = a.web_view ? a.web_view() : nullptr;
        if (auto* host = dynamic_cast<NativeWebView*>(handle)) host->execute_editing_command(command);
    }
}

void on_item_activate(GtkMenuItem*, gpointer data) {
    auto* binding = static_cast<ItemBinding*>(data);
    activate(*binding->menu, *binding->item);
}

GtkWidget* build_item(InstalledMenu& menu, const MenuItem& item);

GtkWidget* build_menu(InstalledMenu& menu, const MenuItem& submenu) {
    GtkWidget* shell = gtk_menu_new();
    for (const MenuItem* child : linux_children(submenu)) {
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), build_item(menu, *child));
    }
    return shell;
}

GtkWidget* build_item(InstalledMenu& menu, const MenuItem& item) {
    if (item.kind == MenuItemKind::Separator) return gtk_separator_menu_item_new();
    GtkWidget* widget = gtk_menu_item_new_with_label(item.title.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    if (item.kind == MenuItemKind::Submenu) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), build_menu(menu, item));
        return widget;
    }
    // The shortcut is shown but not bound: binding it would let it run before the page sees
    // the key.
    if (auto accel = linux_accelerator(item)) {
        GdkModifierType mods = GdkModifierType(0);
        if (accel->control) mods = GdkModifierType(mods | GDK_CONTROL_MASK);
        if (accel->shift) mods = GdkModifierType(mods | GDK_SHIFT_MASK);
        if (accel->alt) mods = GdkModifierType(mods | GDK_MOD1_MASK);
        const guint keyval = accel->function_key ? GDK_KEY_F1 + accel->function_key - 1
                                                 : gdk_unicode_to_keyval(static_cast<guint32>(accel->key));
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval, mods);
    }
    auto* binding = new ItemBinding{&menu, &item};
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(guarded<&on_item_activate>), binding,
        [](gpointer data, GClosure*) { delete static_cast<ItemBinding*>(data); }, GConnectFlags(0));
    return widget;
}

// A key as a shortcut: lower-case ASCII key (0 for any other character) or function key, and
// the modifiers that matter.
LinuxAccelerator shortcut_of(guint keyval, GdkModifierType state) {
    LinuxAccelerator a;
    a.control = (state & GDK_CONTROL_MASK) != 0;
    a.shift = (state & GDK_SHIFT_MASK) != 0;
    a.alt = (state & GDK_MOD1_MASK) != 0;
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F35) {
        a.function_key = static_cast<std::uint8_t>(keyval - GDK_KEY_F1 + 1);
        return a;
    }
    // With Shift held the key may arrive already shifted ("Z"); the base key is wanted.
    const guint32 ch = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    if (ch > 0 && ch <= 0x7F) a.key = static_cast<char>(ch);
    return a;
}

// The key press as the active layout reads it, and as each other layout of the keyboard reads
// the same physical key with the same modifiers.
struct PressedKey {
    LinuxAccelerator active;
    std::vector<LinuxAccelerator> other_layouts;
};

PressedKey pressed_key(GtkWidget* widget, const GdkEventKey* event) {
    const auto state = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
    PressedKey pressed{shortcut_of(event->keyval, state), {}};
    GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint n = 0;
    if (!gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, &keys, &keyvals, &n)) return pressed;
    const GlibPtr<GdkKeymapKey, g_free> owned_keys(keys);
    const GlibPtr<guint, g_free> owned_keyvals(keyvals);
    gint max_group = -1;
    for (gint i = 0; i < n; ++i) max_group = std::max(max_group, keys[i].group);
    for (gint group = 0; group <= max_group; ++group) {
        if (group == event->group) continue;
        guint keyval = 0;
        if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(event->state), group,
                                                &keyval, nullptr, nullptr, nullptr))
            pressed.other_layouts.push_back(shortcut_of(keyval, state));
    }
    return pressed;
}

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* menu = static_cast<InstalledMenu*>(data);
    // The focused widget (the page) sees the key first, as a key press would in a browser.
    if (gtk_window_propagate_key_event(GTK_WINDOW(widget), event)) return TRUE;
    const PressedKey pressed = pressed_key(widget, event);
    if (const MenuItem* item = find_linux_shortcut(menu->model.bar, pressed.active, pressed.other_layouts)) {
        activate(*menu, *item);
        return TRUE;
    }
    // What the window itself would do with the key, without handing it to the focused widget
    // a second time: mnemonics, then the window's key bindings (focus movement).
    if (!gtk_window_activate_key(GTK_WINDOW(widget), event)) gtk_bindings_activate_event(G_OBJECT(widget), event);
    return TRUE;
}

}  // namespace

MenuModel build_application_menu(const AppIdentity& identity) {
    assert_main_thread("build the menu");
    const gchar* running_name = g_get_application_name();
    return build_default_menu(identity, running_name ? std::optional<std::string>(running_name) : std::nullopt);
}

void install_menu(GtkApplication*, GtkWindow* window, GtkWidget* container, const MenuModel& model,
                  const MenuActions& actions) {
    assert_main_thread("install the menu");
    auto* installed = new InstalledMenu{model, actions, window};
    g_object_set_data_full(G_OBJECT(window), "nesk-menu", installed,
                           [](gpointer data) { delete static_cast<InstalledMenu*>(data); });

    GtkWidget* bar = gtk_menu_bar_new();
    for (const MenuItem* menu : linux_children(installed->model.bar)) {
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), build_item(*installed, *menu));
    }
    if (GTK_IS_BOX(container)) {
        gtk_box_pack_start(GTK_BOX(container), bar, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(container), bar, 0);
    } else {
        gtk_container_add(GTK_CONTAINER(container), bar);
    }
    gtk_widget_show_all(bar);
    g_signal_connect(window, "key-press-event", G_CALLBACK(guarded<&on_key_press>), installed);
}

}  // namespace nesk::gtk
