// The GTK side of the core's navigation decisions: navigation and response policy, downloads,
// new windows, committed and failed loads, authentication challenges and a crashed web process.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/gtk/signal_connections.hpp"

namespace nesk::gtk {

class NavigationDelegate {
public:
    // `committed` receives the main frame's URL at every committed navigation ("" when the engine
    // has none).
    NavigationDelegate(WebKitWebContext* context, WebKitWebView* view, std::function<void(std::string)> committed);

private:
    static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer);
    static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer);

    std::function<void(std::string)> committed_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
