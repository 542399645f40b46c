// The GTK side of the history mouse buttons: X11's back and forward buttons become the core's
// page script, and never reach the engine's own handling.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/gtk/signal_connections.hpp"
#include "shell/policy/mouse_buttons.hpp"

namespace nesk::gtk {

class HistoryButtons {
public:
    HistoryButtons(WebKitWebView* view, std::function<void(std::string)> run_script);

private:
    static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer self);

    std::function<void(std::string)> run_script_;
    HistoryButtonClicks clicks_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
