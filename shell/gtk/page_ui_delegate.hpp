// The GTK side of the core's page UI decisions: script dialogs, the file chooser, window.open,
// printing, and camera, microphone and notification permission requests.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "shell/gtk/signal_connections.hpp"

namespace nesk::gtk {

class PageUiDelegate {
public:
    // `window` parents the file chooser; `committed_url` answers the page the main frame shows,
    // which stands for the origin of a permission request; permissions are granted only to
    // `web_origin`.
    PageUiDelegate(GtkWindow* window, WebKitWebView* view, std::function<std::string()> committed_url,
                   std::string_view web_origin);

private:
    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer);
    static gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
    static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer);

    GtkWindow* window_;
    std::function<std::string()> committed_url_;
    std::string web_origin_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
