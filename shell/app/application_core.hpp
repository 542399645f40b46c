// The application's platform-neutral half: how the event loop is wired to the platform's run loop
// and to start-up's hooks, and the order in which a window is put together. Each adapter supplies
// the native pieces through ApplicationPlatform and runs its application through ApplicationCore.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_context.hpp"
#include "shell/app/app_badge_state.hpp"
#include "shell/app/application_entry.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/app/window_attributes.hpp"

namespace nesk {

// A native window just built, with the identity it is stored under.
struct NewNativeWindow {
    WindowId id;
    std::unique_ptr<NativeWindow> window;
};

// The native pieces an adapter supplies. Every NativeWindow handed back to it is one of its own
// create_native_window's. Main thread only.
class ApplicationPlatform {
public:
    virtual ~ApplicationPlatform() = default;

    // Installs the event loop's after-wake and before-sleep points in the platform's run loop;
    // returns how the event loop wakes that run loop and makes its run return.
    virtual EventLoop::RunLoopControl attach_run_loop() = 0;
    // Runs the platform's run loop until the event loop stops it.
    virtual void run_until_stopped() = 0;

    // Builds the native window of `spec` (its attributes given); on platforms whose windows show
    // themselves, shows it too.
    // Throws std::runtime_error.
    virtual NewNativeWindow create_native_window(const WindowSpec& spec, const WindowAttributes& attributes) = 0;
    // Gives the window its own menu bar, on a platform where each window has one.
    virtual void install_window_menu(NativeWindow& window, WindowId id) = 0;
    // Puts the window on screen before its web view is built, on a platform whose windows do not
    // show themselves when built.
    virtual void show_before_content(NativeWindow& window) = 0;
    // The web view's own statements for sending `message` to the "ipc" page-message channel, or
    // none where the page posts to the engine's script-message handler directly.
    virtual std::optional<std::string> ipc_forward_js() const = 0;
    // Builds the web view of `spec` as the window's content and starts loading its URL; page
    // events go to `page_events`. Throws std::runtime_error.
    virtual std::unique_ptr<WebViewHandle> create_web_view(NativeWindow& window, const WindowSpec& spec,
                                                           WebViewSetup setup, const PageEventSink& page_events,
                                                           std::string_view web_origin) = 0;
    // The record the window enters the window store with.
    virtual WindowRecord window_record(const NativeWindow& window, const WindowSpec& spec) const = 0;
    // The application's icon shows `badge` (ApplicationCore::badge answers a dock that asks later).
    virtual void show_badge(AppBadge badge) = 0;
};

class ApplicationCore {
public:
    ApplicationCore(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks,
                    ApplicationPlatform& platform);
    // Releases the windows still open, before whatever the platform's pieces need goes.
    ~ApplicationCore();
    ApplicationCore(const ApplicationCore&) = delete;
    ApplicationCore& operator=(const ApplicationCore&) = delete;

    // Attaches the event loop to the platform's run loop, hands it start-up's page-event sink and
    // close-listener query, creates the configured windows when the loop is ready, and runs the
    // platform's run loop. When that returns, ends the event loop and releases every window;
    // returns the exit status.
    int run();

    // Puts one window together: the native window, its menu bar, the window on screen, the web
    // view with start-up's hooks inside it, then the window in the store. Throws
    // std::runtime_error; nothing of a window that failed stays behind.
    void create_window(const WindowSpec& spec);

    // What the icon shows now: what the page set last, through navigations, reloads and a
    // restarted web process.
    AppBadge badge() const { return badge_.current(); }
    // NESK quits: the icon's badge is taken away, once, so that none outlives the run. run() does
    // it when the run loop returns; a platform that ends the process first calls it itself.
    void quitting();

private:
    std::shared_ptr<const AppContext> context_;
    EventLoop& loop_;
    StartupHooks hooks_;
    ApplicationPlatform& platform_;
    AppBadgeState badge_;
};

}  // namespace nesk
