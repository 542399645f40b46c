// The menu bar in a real window: a shortcut reaches the page first, and the menu only when the
// page leaves the key unhandled.
#include "shell/gtk/menu.hpp"
#include "shell/gtk/web_view.hpp"
#include "tests/gtk/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace nesk::gtk {
namespace {

AppIdentity nesk_identity() {
    AppIdentity id;
    id.name = "NESK";
    id.version = "0.1.0";
    id.versionNumbers = {0, 1, 0, std::nullopt, std::nullopt};
    return id;
}

class MenuInWindow : public EngineTest {
protected:
    MenuInWindow() : EngineTest(600, 400) {}

    void SetUp() override {
        EngineTest::SetUp();
        // GTEST_SKIP returns from the base SetUp alone, so this one must stop by itself: without a
        // display window_ is still null and cannot take the box.
        if (IsSkipped()) return;
        // What the application does at start: the toolkit knows the program by its product name.
        if (!g_get_application_name() || std::string(g_get_application_name()) != "NESK")
            g_set_application_name("NESK");
        box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(window_), box_);
    }

    // Returns before the page has loaded, so a test that needs the page waits for a report from
    // it. The handler runs after this call has returned, so it keeps its own copy of the page.
    void start(const std::string& page) {
        WebViewSetup hooks;
        hooks.schemes.push_back({"shell", [page](HttpRequest, const BodyReader&, SchemeResponder respond) {
                                     HttpResponse r;
                                     r.add_header("Content-Type", "text/html");
                                     r.body.assign(page.begin(), page.end());
                                     respond(std::move(r));
                                 }});
        hooks.schemes.push_back(
            {"ipc", [this](HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
                 BodyRead body = read_body();
                 // A body that could not be read gives null here and is kept as an empty string,
                 // so reports_ still shows that the request came.
                 const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body);
                 reports_[request.url] = bytes ? std::string(bytes->begin(), bytes->end()) : "";
                 HttpResponse r;
                 r.add_header("Access-Control-Allow-Origin", "*");
                 respond(std::move(r));
             }});
        build_web_view(std::move(hooks));
        gtk_box_pack_start(GTK_BOX(box_), host_->widget(), TRUE, TRUE, 0);
        MenuActions actions;
        actions.quit = [this] { ++quits_; };
        actions.web_view = [this]() -> WebViewHandle* { return host_.get(); };
        actions.toggle_fullscreen = [this] { ++fullscreens_; };
        // The bar is installed after the view was packed, yet the tests below find it as the first
        // child of the box.
        install_menu(nullptr, window_, box_, build_application_menu(nesk_identity()), actions);
        gtk_widget_show_all(GTK_WIDGET(window_));
    }

    bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return spin_until(done, limit, false);
    }

    void press_ctrl(guint keyval) { press(keyval, GDK_CONTROL_MASK); }

    // Hands a made-up key press to GTK's normal event dispatch, so it goes through the window to
    // the focused widget as a real key would. No release follows.
    void press(guint keyval, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free drops a reference to the window, so the event needs one of its own.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.time = GDK_CURRENT_TIME;
        GdkKeymapKey* keys = nullptr;
        gint n = 0;
        // A real press carries a keycode as well, taken here from the first keymap entry for the
        // keyval. If the keymap has no such key, the code stays 0.
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                              &n) &&
            n > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        }
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    // The key the page reported next; empty if none came.
    std::string next_key() {
        // This can run out after 20 seconds. The lookup below then inserts an empty string, which
        // is returned and erased again.
        wait_for([&] { return reports_.count("ipc://localhost/key") > 0; });
        std::string key = reports_["ipc://localhost/key"];
        // Without this the next call would return the old key at once.
        reports_.erase("ipc://localhost/key");
        return key;
    }

    // The engine hands the page one key at a time, the next once the window is done with the one
    // before: when the page has seen this plain key, the menu has had every key pressed before it.
    void press_plain_key() {
        press(GDK_KEY_a, GdkModifierType(0));
        EXPECT_EQ(next_key(), "a");
    }

    GtkWidget* box_ = nullptr;
    int quits_ = 0;
    int fullscreens_ = 0;
};

TEST_F(MenuInWindow, ThePageSeesShortcutsFirst) {
    // The page keeps just its first Ctrl key: `prevent` turns false after it, so the first Ctrl+Q
    // reports "q:prevented" and the second "q:left". Plain keys are reported without touching
    // `prevent`.
    start(R"(<input id="i" autofocus><script>
        let prevent = true;
        document.addEventListener('keydown', (e) => {
          if (!e.ctrlKey) {
            fetch('ipc://localhost/key', {method: 'POST', body: e.key});
            return;
          }
          fetch('ipc://localhost/key', {method: 'POST', body: e.key + (prevent ? ':prevented' : ':left')});
          if (prevent) { e.preventDefault(); prevent = false }
        });
        fetch('ipc://localhost/ready', {method: 'POST', body: 'ready'});
      </script>)");
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/ready"); }));
    gtk_widget_grab_focus(host_->widget());

    press_ctrl(GDK_KEY_q);
    EXPECT_EQ(next_key(), "q:prevented");
    // The page reports from inside its key handler, so the report can arrive before the menu would
    // have had its turn, and a count of 0 at that moment would prove nothing. The plain key closes
    // that gap.
    press_plain_key();
    EXPECT_EQ(quits_, 0) << "a key the page handled never reaches the menu";

    press_ctrl(GDK_KEY_q);
    EXPECT_EQ(next_key(), "q:left");
    EXPECT_TRUE(wait_for([&] { return quits_ > 0; }));
    // Gives a second activation by the same press time to show, since the wait above ends at the
    // first.
    press_plain_key();
    EXPECT_EQ(quits_, 1);
}

TEST_F(MenuInWindow, LinuxBarLeavesOutMacOnlyItems) {
    start("<p>menu</p>");
    GList* children = gtk_container_get_children(GTK_CONTAINER(box_));
    ASSERT_TRUE(children && GTK_IS_MENU_BAR(children->data));
    std::vector<std::string> titles;
    GList* menus = gtk_container_get_children(GTK_CONTAINER(children->data));
    for (GList* m = menus; m; m = m->next) titles.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(m->data)));
    EXPECT_EQ(titles, (std::vector<std::string>{"NESK", "File", "Edit", "View", "Window"}))
        << "an empty Help menu is not shown";
    GtkWidget* app_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus->data));
    std::vector<std::string> items;
    GList* entries = gtk_container_get_children(GTK_CONTAINER(app_menu));
    for (GList* e = entries; e; e = e->next) {
        // A separator is a menu item too but has no label, so it is written as a dash.
        items.push_back(GTK_IS_SEPARATOR_MENU_ITEM(e->data) ? "—" : gtk_menu_item_get_label(GTK_MENU_ITEM(e->data)));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"About NESK", "—", "Quit NESK"}));
    g_list_free(entries);
    g_list_free(menus);
    g_list_free(children);
}

TEST_F(MenuInWindow, F11TogglesFullScreenAndCtrlFIsLeftToThePage) {
    start(R"(<input id="i" autofocus><script>
        document.addEventListener('keydown', (e) => {
          fetch('ipc://localhost/key', {method: 'POST', body: (e.ctrlKey ? 'ctrl+' : '') + e.key});
        });
        fetch('ipc://localhost/ready', {method: 'POST', body: 'ready'});
      </script>)");
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/ready"); }));
    gtk_widget_grab_focus(host_->widget());

    // The page does not prevent this key either, so a count of 0 means that no full-screen item
    // took it.
    press_ctrl(GDK_KEY_f);
    EXPECT_EQ(next_key(), "ctrl+f");
    press_plain_key();
    EXPECT_EQ(fullscreens_, 0) << "Ctrl+F is the page's";
    press(GDK_KEY_F11, GdkModifierType(0));
    EXPECT_EQ(next_key(), "F11");
    EXPECT_TRUE(wait_for([&] { return fullscreens_ > 0; }));
    press_plain_key();
    EXPECT_EQ(fullscreens_, 1) << "F11 toggles full screen once";
}

// The open About dialogs; each is counted once.
std::vector<GtkWindow*> about_dialogs() {
    std::vector<GtkWindow*> out;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* t = toplevels; t; t = t->next)
        if (GTK_IS_ABOUT_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data)))
            out.push_back(GTK_WINDOW(t->data));
    g_list_free(toplevels);
    return out;
}

TEST_F(MenuInWindow, AboutShowsOneDialogThatLeavesTheWindowUsable) {
    start("<p>menu</p>");
    GList* children = gtk_container_get_children(GTK_CONTAINER(box_));
    GList* menus = gtk_container_get_children(GTK_CONTAINER(children->data));
    GList* entries = gtk_container_get_children(GTK_CONTAINER(gtk_menu_item_get_submenu(GTK_MENU_ITEM(menus->data))));
    GtkMenuItem* about_item = GTK_MENU_ITEM(entries->data);
    g_list_free(entries);
    g_list_free(menus);
    g_list_free(children);
    ASSERT_STREQ(gtk_menu_item_get_label(about_item), "About NESK");

    // The activate signal runs its handlers before this returns, so the dialog can be counted
    // without running the main context.
    gtk_menu_item_activate(about_item);
    std::vector<GtkWindow*> open = about_dialogs();
    ASSERT_EQ(open.size(), 1u);
    GtkWindow* dialog = open[0];
    EXPECT_FALSE(gtk_window_get_modal(dialog));
    EXPECT_EQ(gtk_grab_get_current(), nullptr) << "nothing keeps input from the window";
    EXPECT_EQ(gtk_window_get_transient_for(dialog), window_);
    EXPECT_STREQ(gtk_about_dialog_get_program_name(GTK_ABOUT_DIALOG(dialog)), "NESK");

    // Asked again while open: the same dialog, not a second one.
    gtk_menu_item_activate(about_item);
    EXPECT_EQ(about_dialogs(), std::vector<GtkWindow*>{dialog});

    // Closed, then asked again: a new one.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
    EXPECT_TRUE(about_dialogs().empty());
    gtk_menu_item_activate(about_item);
    EXPECT_EQ(about_dialogs().size(), 1u);
    // It goes with the window.
    host_.reset();
    gtk_widget_destroy(GTK_WIDGET(window_));
    // TearDown destroys any window still set here, so the pointer is cleared to keep it from
    // destroying this one twice.
    window_ = nullptr;
    EXPECT_TRUE(about_dialogs().empty());
}

}  // namespace
}  // namespace nesk::gtk
