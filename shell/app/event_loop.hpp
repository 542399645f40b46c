// The main event loop's rules, driven by a platform run loop through two hooks: after_wake() when
// the run loop wakes up and before_sleep() before it sleeps (and when it exits).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/app/control_flow.hpp"
#include "shell/app/lifecycle.hpp"
#include "port/page_event.hpp"
#include "shell/app/window_store.hpp"

namespace nesk {

class EventLoop {
public:
    using Handler = std::function<void(LifecycleEvent&)>;

    // What the platform run loop does for the core. Install before the run starts.
    struct RunLoopControl {
        std::function<void()> wake;  // any thread
        std::function<void()> stop;  // make the run return
    };

    // Main thread only (fatal elsewhere).
    EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    void attach(RunLoopControl run_loop);
    void set_handler(Handler handler);
    void set_page_event_sink(PageEventSink sink);
    // Whether a page listens for "shell://close-requested" on the window with this label; a
    // listener keeps the window open.
    void set_close_listener_query(std::function<bool(std::string_view window_label)> query);
    // Frees what pages created through the bridge; run once, right after the exit event.
    void set_resource_release(std::function<void()> release);

    // Any thread: runs `message` on the main thread at the next before-sleep point, in posting
    // order, before the queued window events. The queue is unbounded.
    void post(std::function<void()> message);

    // Run-loop hooks (main thread). Both do nothing before launch, after the end, and while a
    // handler runs (a nested run loop inside a handler must not re-enter it).
    void after_wake();
    void before_sleep();
    // How long the run loop may sleep: absent means until woken, zero means not at all.
    std::optional<std::chrono::milliseconds> sleep_timeout() const;

    // The platform says launching has finished: emits the ready event at once.
    void launch_finished();
    bool launched() const { return launched_; }

    ControlFlow control_flow() const { return control_flow_; }
    void set_control_flow(ControlFlow flow);

    // Main thread only.
    WindowStore& windows();

    // What an adapter observed about a window (main thread only, fatal elsewhere). Each one is
    // compared with the window's record, queued if it is an event, and dispatched at the next
    // before-sleep point.
    void window_resized(WindowId id, LogicalSize inner, std::optional<LogicalPosition> top_left = std::nullopt);
    void window_moved(WindowId id, LogicalPosition top_left);
    void window_scale_changed(WindowId id, double scale_factor, LogicalSize inner);
    void window_focus_changed(WindowId id, bool focused);
    void window_theme_observed(WindowId id, Theme theme);
    // The desktop's theme, observed for every window that follows it.
    void system_theme_observed(Theme theme);
    void window_close_requested(WindowId id);
    void window_destroyed(WindowId id);
    void queue_window_event(WindowId id, WindowEvent event);

    // URLs the system asked the application to open; those that do not parse are dropped.
    void opened(const std::vector<std::string>& urls);
    // Emits the reopen event and answers whether the system should go on with its own handling.
    bool reopen(bool has_visible_windows);

    // Quit: ends the loop at once with status 0. No close-requested, destroyed or exit-requested
    // event is emitted.
    void terminate();
    // Ends the loop (exit event, resource release, handler dropped) unless it has ended already;
    // returns the exit status.
    int finish();
    bool ended() const { return ended_; }

private:
    struct QueuedWindowEvent {
        WindowId id;
        WindowEvent event;
    };

    void emit(LifecycleEvent& event);
    void handle_posted_messages();
    void dispatch_window_event(QueuedWindowEvent queued);
    void emit_page_event(const WindowEvent& event, const std::string& label);
    void exit_rule();

    RunLoopControl run_loop_;
    // Shared so that dropping the handler from inside a handler (Quit from a posted message)
    // never destroys the function while it runs.
    std::shared_ptr<Handler> handler_;
    PageEventSink page_events_;
    std::function<bool(std::string_view)> close_listener_query_;
    std::function<void()> resource_release_;

    std::mutex posted_mutex_;
    std::deque<std::function<void()>> posted_;
    std::function<void()> waker_;  // guarded by posted_mutex_, any thread reads it

    std::deque<QueuedWindowEvent> window_events_;
    WindowStore windows_;
    ControlFlow control_flow_;
    bool launched_ = false;
    bool in_handler_ = false;
    bool stop_requested_ = false;
    bool ended_ = false;
};

}  // namespace nesk
