#include "shell/gtk/navigation_delegate.hpp"

#include "shell/gtk/guarded_callback.hpp"
#include "shell/linux/engine_ui.hpp"

namespace nesk::gtk {

NavigationDelegate::NavigationDelegate(WebKitWebContext* context, WebKitWebView* view, WebViewController& controller)
    : controller_(controller) {
    signals_.connect(context, "download-started", G_CALLBACK(guarded<&NavigationDelegate::on_download_started>), this);
    signals_.connect(view, "decide-policy", G_CALLBACK(guarded<&NavigationDelegate::on_decide_policy>), this);
    signals_.connect(view, "web-process-terminated", G_CALLBACK(guarded<&NavigationDelegate::on_process_terminated>),
                     this);
    signals_.connect(view, "load-changed", G_CALLBACK(guarded<&NavigationDelegate::on_load_changed>), this);
    signals_.connect(view, "load-failed", G_CALLBACK(guarded<&NavigationDelegate::on_load_failed>), this);
    signals_.connect(view, "authenticate", G_CALLBACK(guarded<&NavigationDelegate::on_authenticate>), this);
}

void NavigationDelegate::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    if (WebViewController::cancels_download()) webkit_download_cancel(download);
}

gboolean NavigationDelegate::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                              WebKitPolicyDecisionType type, gpointer) {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            // This engine reports a download link as a plain navigation and then as a download
            // start, where it is cancelled.
            NavigationActionPolicy policy = WebViewController::navigation_action(false, uri ? uri : "");
            if (policy == NavigationActionPolicy::Allow) {
                webkit_policy_decision_use(decision);
            } else if (policy == NavigationActionPolicy::Download) {
                webkit_policy_decision_download(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            if (!WebViewController::opens_new_windows()) webkit_policy_decision_ignore(decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            const bool can_show =
                webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision));
            if (WebViewController::navigation_response(can_show) == NavigationResponsePolicy::Download) {
                webkit_policy_decision_download(decision);
            } else {
                webkit_policy_decision_use(decision);
            }
            return TRUE;
        }
    }
    return FALSE;
}

void NavigationDelegate::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const gchar* uri = webkit_web_view_get_uri(view);
    static_cast<NavigationDelegate*>(data)->controller_.navigation_committed(uri ? uri : "");
}

gboolean NavigationDelegate::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
    // Handled: the engine's error page is not loaded.
    return !kShowsLoadErrorPages;
}

gboolean NavigationDelegate::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
    if (!kAsksForCredentials) webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
}

void NavigationDelegate::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
    if (WebViewController::reloads_after_content_process_ends()) webkit_web_view_reload(view);
}

}  // namespace nesk::gtk
