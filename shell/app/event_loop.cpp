#include "shell/app/event_loop.hpp"

#include <boost/url/parse.hpp>

#include <cfloat>
#include <cmath>
#include <utility>

#include "shell/app/fatal.hpp"

namespace nesk {
namespace {

// Marks a stretch of code during which the run-loop hooks must not re-enter the loop; restores
// the previous state so nested handlers unwind correctly.
class HandlerScope {
public:
    explicit HandlerScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~HandlerScope() { flag_ = previous_; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

constexpr std::string_view kWindowEvents = "Window events";

}  // namespace

EventLoop::EventLoop() { assert_main_thread("The event loop"); }

void EventLoop::attach(RunLoopControl run_loop) {
    std::function<void()> waker = run_loop.wake;
    {
        std::lock_guard lock(posted_mutex_);
        waker_ = waker;
    }
    run_loop_ = std::move(run_loop);
    // Messages posted before the adapter was attached still need their wake-up.
    bool pending;
    {
        std::lock_guard lock(posted_mutex_);
        pending = !posted_.empty();
    }
    if (pending && waker) waker();
}

void EventLoop::set_handler(Handler handler) {
    handler_ = handler ? std::make_shared<Handler>(std::move(handler)) : nullptr;
}

void EventLoop::set_page_event_sink(PageEventSink sink) { page_events_ = std::move(sink); }

void EventLoop::set_close_listener_query(std::function<bool(std::string_view)> query) {
    close_listener_query_ = std::move(query);
}

void EventLoop::set_resource_release(std::function<void()> release) { resource_release_ = std::move(release); }

void EventLoop::post(std::function<void()> message) {
    std::function<void()> waker;
    {
        std::lock_guard lock(posted_mutex_);
        posted_.push_back(std::move(message));
        waker = waker_;
    }
    if (waker) waker();
}

void EventLoop::emit(LifecycleEvent& event) {
    if (!control_flow_.is_exit()) control_flow_ = ControlFlow::wait();
    std::shared_ptr<Handler> handler = handler_;
    if (!handler) return;
    HandlerScope scope(in_handler_);
    (*handler)(event);
}

void EventLoop::after_wake() {
    if (!launched_ || in_handler_ || ended_) return;
    lifecycle::StartCause cause = lifecycle::StartCause::WaitCancelled;
    switch (control_flow_.kind) {
        case ControlFlow::Kind::Poll: cause = lifecycle::StartCause::Poll; break;
        case ControlFlow::Kind::WaitUntil:
            if (ControlFlow::Clock::now() >= control_flow_.until) cause = lifecycle::StartCause::ResumeTimeReached;
            break;
        case ControlFlow::Kind::Wait:
        case ControlFlow::Kind::Exit: break;
    }
    LifecycleEvent event = cause == lifecycle::StartCause::Poll ? LifecycleEvent{lifecycle::Resumed{}}
                                                                : LifecycleEvent{lifecycle::NewEvents{cause}};
    emit(event);
}

void EventLoop::before_sleep() {
    if (!launched_ || in_handler_ || ended_) return;
    {
        HandlerScope scope(in_handler_);
        handle_posted_messages();
        while (!window_events_.empty()) {
            QueuedWindowEvent queued = std::move(window_events_.front());
            window_events_.pop_front();
            dispatch_window_event(std::move(queued));
        }
        LifecycleEvent cleared = lifecycle::MainEventsCleared{};
        emit(cleared);
    }
    if (control_flow_.is_exit() && !stop_requested_) {
        stop_requested_ = true;
        if (run_loop_.stop) run_loop_.stop();
    }
}

std::optional<std::chrono::milliseconds> EventLoop::sleep_timeout() const {
    using std::chrono::milliseconds;
    switch (control_flow_.kind) {
        case ControlFlow::Kind::Wait: return std::nullopt;
        case ControlFlow::Kind::Poll:
        case ControlFlow::Kind::Exit: return milliseconds(0);
        case ControlFlow::Kind::WaitUntil: {
            auto left = control_flow_.until - ControlFlow::Clock::now();
            if (left <= ControlFlow::Clock::duration::zero()) return milliseconds(0);
            return std::chrono::ceil<milliseconds>(left);
        }
    }
    return std::nullopt;
}

void EventLoop::handle_posted_messages() {
    // Only what was posted up to now: a message that posts another must not keep this pass
    // going for ever; the new one has woken the loop and runs at the next pass.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(posted_mutex_);
        if (posted_.empty()) return;  // the common case, on every pass of the run loop
        batch.swap(posted_);
    }
    for (auto& message : batch) {
        if (message) message();
    }
}

void EventLoop::launch_finished() {
    assert_main_thread("Launch completion");
    if (launched_) return;
    launched_ = true;
    LifecycleEvent ready = lifecycle::Ready{};
    emit(ready);
}

void EventLoop::set_control_flow(ControlFlow flow) {
    if (ended_) return;
    control_flow_ = flow;
}

WindowStore& EventLoop::windows() {
    assert_main_thread("The window store");
    return windows_;
}

void EventLoop::queue_window_event(WindowId id, WindowEvent event) {
    assert_main_thread(kWindowEvents);
    window_events_.push_back({id, std::move(event)});
}

void EventLoop::window_resized(WindowId id, LogicalSize inner, std::optional<LogicalPosition> top_left) {
    assert_main_thread(kWindowEvents);
    WindowRecord* record = windows_.find(id);
    if (!record) return;
    PhysicalSize size = to_physical(inner, record->scale_factor);
    if (size != record->inner_size) {
        record->inner_size = size;
        queue_window_event(id, window_event::Resized{size});
    }
    if (top_left) window_moved(id, *top_left);
}

void EventLoop::window_moved(WindowId id, LogicalPosition top_left) {
    assert_main_thread(kWindowEvents);
    WindowRecord* record = windows_.find(id);
    if (!record) return;
    PhysicalPosition position = to_physical(top_left, record->scale_factor);
    if (record->position == position) return;
    record->position = position;
    queue_window_event(id, window_event::Moved{position});
}

void EventLoop::window_scale_changed(WindowId id, double scale_factor, LogicalSize inner) {
    assert_main_thread(kWindowEvents);
    WindowRecord* record = windows_.find(id);
    if (!record) return;
    if (!(std::fabs(scale_factor - record->scale_factor) > DBL_EPSILON)) return;
    record->scale_factor = scale_factor;
    record->inner_size = to_physical(inner, scale_factor);
    queue_window_event(id, window_event::ScaleFactorChanged{scale_factor, record->inner_size});
}

void EventLoop::window_focus_changed(WindowId id, bool focused) {
    queue_window_event(id, window_event::Focused{focused});
}

void EventLoop::window_theme_observed(WindowId id, Theme theme) {
    assert_main_thread(kWindowEvents);
    WindowRecord* record = windows_.find(id);
    if (!record || record->theme == theme) return;
    record->theme = theme;
    queue_window_event(id, window_event::ThemeChanged{theme});
}

void EventLoop::system_theme_observed(Theme theme) {
    assert_main_thread(kWindowEvents);
    if (ended_) return;
    for (WindowId id : windows_.ids())
        if (const WindowRecord* record = windows_.find(id); record && record->follows_system_theme)
            window_theme_observed(id, theme);
}

void EventLoop::window_close_requested(WindowId id) { queue_window_event(id, window_event::CloseRequested{}); }

void EventLoop::window_destroyed(WindowId id) { queue_window_event(id, window_event::Destroyed{}); }

void EventLoop::emit_page_event(const WindowEvent& event, const std::string& label) {
    if (page_events_) page_events_(page_event_for(event, label));
}

void EventLoop::dispatch_window_event(QueuedWindowEvent queued) {
    const WindowRecord* record = windows_.find(queued.id);
    // The window left the store (destroyed twice, or events queued after its end): its events
    // have no window to speak for.
    if (!record) return;
    const std::string label = record->label;
    // The size a scale change proposed, before handlers see (and may adjust) it.
    PhysicalSize proposed_size{};
    if (const auto* scale = std::get_if<window_event::ScaleFactorChanged>(&queued.event)) proposed_size = scale->size;

    LifecycleEvent offered = lifecycle::Window{queued.id, label, std::move(queued.event)};
    emit(offered);
    const WindowEvent& event = std::get<lifecycle::Window>(offered).event;

    if (std::holds_alternative<window_event::CloseRequested>(event)) {
        const bool prevented = close_listener_query_ && close_listener_query_(label);
        emit_page_event(event, label);
        if (!prevented) windows_.close(queued.id);
    } else if (std::holds_alternative<window_event::Destroyed>(event)) {
        windows_.remove(queued.id);
        emit_page_event(event, label);
        exit_rule();
    } else if (const auto* scale = std::get_if<window_event::ScaleFactorChanged>(&event)) {
        NativeWindow* window = windows_.native_window(queued.id);
        if (scale->size != proposed_size && window && scale->scale_factor > 0) {
            if (WindowRecord* live = windows_.find(queued.id)) live->inner_size = scale->size;
            window->set_inner_size({scale->size.width / scale->scale_factor, scale->size.height / scale->scale_factor});
        }
        emit_page_event(event, label);
    } else {
        emit_page_event(event, label);
    }
}

void EventLoop::exit_rule() {
    if (!windows_.empty()) return;
    LifecycleEvent requested = lifecycle::ExitRequested{};
    emit(requested);
    if (!std::get<lifecycle::ExitRequested>(requested).prevented) control_flow_ = ControlFlow::exit(0);
}

void EventLoop::opened(const std::vector<std::string>& urls) {
    lifecycle::Opened event;
    for (const auto& url : urls)
        if (boost::urls::parse_uri(url)) event.urls.push_back(url);
    LifecycleEvent wrapped = std::move(event);
    emit(wrapped);
}

bool EventLoop::reopen(bool has_visible_windows) {
    LifecycleEvent event = lifecycle::Reopen{has_visible_windows};
    emit(event);
    return has_visible_windows;
}

void EventLoop::terminate() {
    if (ended_) return;
    control_flow_ = ControlFlow::exit(0);
    finish();
    if (!stop_requested_) {
        stop_requested_ = true;
        if (run_loop_.stop) run_loop_.stop();
    }
}

int EventLoop::finish() {
    if (!ended_) {
        LifecycleEvent exit = lifecycle::Exit{};
        emit(exit);
        ended_ = true;
        if (resource_release_) resource_release_();
        handler_.reset();
    }
    return control_flow_.is_exit() ? control_flow_.exit_code : 0;
}

}  // namespace nesk
