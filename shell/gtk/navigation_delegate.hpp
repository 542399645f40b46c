// The GTK side of the core's navigation decisions: navigation and response policy, downloads,
// new windows, committed and failed loads, authentication challenges and a crashed web process.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app/web_view_controller.hpp"
#include "shell/gtk/signal_connections.hpp"

namespace nesk::gtk {

class NavigationDelegate {
public:
    // `controller` hears the main frame's URL at every committed navigation ("" when the engine
    // has none) and answers every decision; it outlives the delegate.
    NavigationDelegate(WebKitWebContext* context, WebKitWebView* view, WebViewController& controller);

private:
    static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer);
    static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer);

    WebViewController& controller_;
    SignalConnections signals_;
};

}  // namespace nesk::gtk
