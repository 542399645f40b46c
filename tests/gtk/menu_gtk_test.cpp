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
        if (IsSkipped()) return;
        // What the application does at start: the toolkit knows the program by its product name.
        if (!g_get_application_name() || std::string(g_get_application_name()) != "NESK")
            g_set_application_name("NESK");
        box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(window_), box_);
    }

    void start(const std::string& page) {
        WebViewHooks hooks;
        hooks.schemes.push_back({"shell", [page](HttpRequest, const BodyReader&, SchemeResponder respond) {
                                     HttpResponse r;
                                     r.add_header("Content-Type", "text/html");
                                     r.body.assign(page.begin(), page.end());
                                     respond(std::move(r));
                                 }});
        hooks.schemes.push_back({"ipc", [this](HttpRequest request, const BodyReader& read_body,
                                               SchemeResponder respond) {
                                     BodyRead body = read_body();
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
        install_menu(nullptr, window_, box_, build_application_menu(nesk_identity()), actions);
        gtk_widget_show_all(GTK_WIDGET(window_));
    }

    bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return spin_until(done, limit, false);
    }

    void press_ctrl(guint keyval) { press(keyval, GDK_CONTROL_MASK); }

    void press(guint keyval, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.time = GDK_CURRENT_TIME;
        GdkKeymapKey* keys = nullptr;
        gint n = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n) && n > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        }
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    GtkWidget* box_ = nullptr;
    int quits_ = 0;
    int fullscreens_ = 0;
};

TEST_F(MenuInWindow, ThePageSeesShortcutsFirst) {
    start(R"(<input id="i" autofocus><script>
        let prevent = true;
        document.addEventListener('keydown', (e) => {
          if (!e.ctrlKey) return;
          fetch('ipc://localhost/key', {method: 'POST', body: e.key + (prevent ? ':prevented' : ':left')});
          if (prevent) { e.preventDefault(); prevent = false }
        });
        fetch('ipc://localhost/ready', {method: 'POST', body: 'ready'});
      </script>)");
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/ready"); }));
    gtk_widget_grab_focus(host_->widget());
    g_usleep(200000);

    press_ctrl(GDK_KEY_q);
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/key"); }));
    EXPECT_EQ(reports_["ipc://localhost/key"], "q:prevented");
    wait_for([&] { return quits_ > 0; }, std::chrono::seconds(2));
    EXPECT_EQ(quits_, 0) << "a key the page handled never reaches the menu";

    reports_.clear();
    press_ctrl(GDK_KEY_q);
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/key"); }));
    EXPECT_EQ(reports_["ipc://localhost/key"], "q:left");
    EXPECT_TRUE(wait_for([&] { return quits_ > 0; }));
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
    g_usleep(200000);

    press_ctrl(GDK_KEY_f);
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/key"); }));
    EXPECT_EQ(reports_["ipc://localhost/key"], "ctrl+f");
    reports_.clear();
    press(GDK_KEY_F11, GdkModifierType(0));
    ASSERT_TRUE(wait_for([&] { return reports_.count("ipc://localhost/key"); }));
    EXPECT_TRUE(wait_for([&] { return fullscreens_ > 0; }));
    EXPECT_EQ(fullscreens_, 1) << "F11 toggles full screen once; Ctrl+F never does";
}

}  // namespace
}  // namespace nesk::gtk
