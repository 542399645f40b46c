// The window's web view on WebKitGTK: data store, fixed settings, custom schemes, page scripts
// and the "ipc" channel, and every policy decision the page can ask for.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string_view>

#include "config/app_identity.hpp"
#include "config/window_spec.hpp"
#include "shell/app/event_loop.hpp"
#include "port/page_event.hpp"
#include "port/web_view_port.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace nesk::gtk {

class NativeWebView : public WebViewHandle {
public:
    // The view's widget; the caller places it in the window. It takes the keyboard focus the
    // first time it is shown.
    virtual GtkWidget* widget() const = 0;
    virtual WebKitWebView* webkit_view() const = 0;
    // Runs one of the engine's editing commands ("Copy", "Undo", ...) on the page.
    virtual void execute_editing_command(const char* command) = 0;
};

// Which Notification API the page gets: the engine's own, or NESK's page script on the engine's
// page-message channel in its place (the one a Mac runs; the end-to-end tests drive it here).
enum class NotificationApi { Engine, PageScript };

// Builds the web view of `spec` and starts loading its URL. `window` parents the file chooser
// and is presented by a click on one of the page's desktop notifications; drag events go to
// `page_events` as events of `window_label`, through `loop`; `identity` names the persistent
// data folders and the notifications' sender; camera, microphone and notifications are granted
// only while the main frame shows `web_origin`, and only its pages get the Badging API, whose
// badges go to `setup.app_badge`; `mock_capture_devices` puts the engine's stand-in camera and
// microphone in place of the real ones (AppContext::mock_capture_devices). Main thread only;
// throws std::runtime_error.
std::unique_ptr<NativeWebView> create_web_view(GtkWindow* window, const WindowSpec& spec, WebViewSetup setup,
                                               EventLoop& loop, PageEventSink page_events,
                                               std::string_view window_label, const AppIdentity& identity,
                                               std::string_view web_origin, bool mock_capture_devices,
                                               NotificationApi notification_api = NotificationApi::Engine);

}  // namespace nesk::gtk
