// The application entry: what start-up hands a platform application, and the one entry each
// platform adapter defines. The executable links exactly one adapter.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_context.hpp"
#include "shell/app/event_loop.hpp"
#include "port/page_event.hpp"
#include "port/web_view_port.hpp"

namespace nesk {

// What start-up plugs into the shell.
struct StartupHooks {
    // Schemes, page-message handler and page scripts of a window's web view; `ipc_forward_js` is
    // the web view's own statements for sending `message` to the "ipc" page-message channel, or
    // none where the page reaches the engine's script-message handler itself (WebKit's
    // window.webkit.messageHandlers.ipc, the page scripts' default).
    std::function<WebViewSetup(const WindowSpec&, std::optional<std::string_view> ipc_forward_js)> web_view_setup;
    // Receives every page event of every window.
    PageEventSink page_events;
    // Whether a page listens for "shell://close-requested" on that window; one that does keeps
    // the window open.
    std::function<bool(std::string_view window_label)> close_listener_registered;
};

// The origin a window's web view shows: "shell://localhost" for packaged pages, otherwise the
// serialized origin of its URL. Packaged-asset answers and the media rule both name it.
std::string web_origin_of(const WindowSpec& spec);

// Creates, in order, the configured windows whose `create` is set, through the adapter's
// `create_window`. A window that cannot be created ends the program with the start-up failure
// report "Failed to setup app: " and the reason.
void create_configured_windows(const ShellConfig& config, const std::function<void(const WindowSpec&)>& create_window);

// The operating-system name the page scripts receive on this adapter's platform.
std::string_view platform_os_name();

// Runs the application on the main thread: registers it (a second launch in the same session
// only brings the running window to the front and returns 0), creates the configured windows at
// launch and runs the platform's main loop until the event loop ends. Returns the exit status.
int run_application(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks);

}  // namespace nesk
