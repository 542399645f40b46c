// The default menu as a GTK menu bar. Shortcut keys reach the page first; only a key the page
// leaves unhandled activates a menu item.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "shell/app/menu_model.hpp"
#include "port/web_view_port.hpp"

namespace nesk::gtk {

struct MenuActions {
    std::function<void()> quit;  // the termination path: the process ends with status 0
    std::function<void()> close_window;
    std::function<void()> minimize;
    std::function<void()> zoom;
    std::function<void()> toggle_fullscreen;
    // The window's web view, for the editing items; null while there is none. The editing
    // commands reach the page only through a gtk::NativeWebView.
    std::function<WebViewHandle*()> web_view;
};

// The default menu with the running application's name (the toolkit's application name) in
// the About and Quit titles. Main thread only.
MenuModel build_application_menu(const AppIdentity& identity);

// Builds the bar from `model` into `container` (packed at its start) and makes `window`'s
// key presses go to the focused widget first and to the menu only when it leaves them.
// `application` may be null. Main thread only.
void install_menu(GtkApplication* application, GtkWindow* window, GtkWidget* container, const MenuModel& model,
                  const MenuActions& actions);

}  // namespace nesk::gtk
