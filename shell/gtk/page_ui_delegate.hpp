// The GTK side of the core's page UI decisions: script dialogs, the file chooser, window.open,
// printing, and camera, microphone and notification permission requests.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app/web_view_controller.hpp"
#include "shell/gtk/signal_connections.hpp"

namespace nesk::gtk {

class PageUiDelegate {
public:
    // `window` parents the file chooser; `controller` answers permission requests (the page the
    // main frame shows stands for their origin) and outlives the delegate.
    PageUiDelegate(GtkWindow* window, WebKitWebView* view, const WebViewController& controller);

private:
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer);
    static gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
    static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer);

    GtkWindow* window_;
    const WebViewController& controller_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
