// The GTK side of the history mouse buttons: X11's back and forward buttons become the core's
// page script, and never reach the engine's own handling.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app/web_view_controller.hpp"
#include "shell/gtk/signal_connections.hpp"

namespace nesk::gtk {

class HistoryButtons {
public:
    // `controller` outlives the buttons.
    HistoryButtons(WebKitWebView* view, WebViewController& controller);

private:
    static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer self);

    WebViewController& controller_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
