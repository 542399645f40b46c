// The seam between the application and the web view that fills each window.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string_view>

#include "config/window_spec.hpp"
#include "shell/event_loop.hpp"
#include "shell/page_event.hpp"
#include "shell/web_view_port.hpp"

namespace nesk::gtk {

class WindowWebView : public WebViewHandle {
public:
    virtual GtkWidget* widget() const = 0;
};

// Statements that send `message` to the web view's "ipc" page-message channel.
std::string_view window_web_view_ipc_forward();

// Builds the web view for `spec` inside `content` and starts loading the window's URL.
// Throws std::runtime_error.
std::unique_ptr<WindowWebView> create_window_web_view(GtkWindow* window, GtkBox* content, const WindowSpec& spec,
                                                      WebViewHooks hooks, EventLoop& loop, PageEventSink page_events,
                                                      std::string_view app_identifier, std::string_view web_origin);

}  // namespace nesk::gtk
