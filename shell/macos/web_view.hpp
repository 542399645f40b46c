// The window's web view on WebKit (an Objective-C++ header): configuration, data store, custom
// schemes, page scripts and the "ipc" channel, and every policy decision the page can ask for.
#pragma once

#import <AppKit/AppKit.h>

#include <memory>
#include <string_view>

#include "config/window_spec.hpp"
#include "shell/app/event_loop.hpp"
#include "port/page_event.hpp"
#include "port/web_view_port.hpp"

namespace nesk::macos {

class NativeWebView : public WebViewHandle {
public:
    // The web view; it fills its window's content.
    virtual NSView* view() const = 0;
    // New documents' notification page script starts from `permission` (setup.notification_message).
    virtual void notification_permission_changed(NotificationPermission permission) = 0;
};

// Builds the web view of `spec` as the whole content of `window` and starts loading its URL.
// Drag events go to `page_events` as events of `window_label`, through `loop`; camera and
// microphone are granted only to `web_origin` (see shell/apple/media_capture.hpp). Main thread only;
// throws std::runtime_error.
std::unique_ptr<NativeWebView> create_web_view(NSWindow* window, const WindowSpec& spec, WebViewSetup setup,
                                               EventLoop& loop, PageEventSink page_events,
                                               std::string_view window_label, std::string_view web_origin);

// Brings the application to the front, ahead of whatever else is active.
void activate_application();

}  // namespace nesk::macos
