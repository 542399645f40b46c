#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/main_loop.hpp"

#import <AppKit/AppKit.h>
#import <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <limits>
#include <optional>

#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/apple/run_loop_timer.hpp"

namespace nesk::macos {
namespace {

// Long enough never to come round again by itself: after firing, the timer waits to be
// re-armed. A repeating timer stays valid after it fires, which a one-shot timer would not.
constexpr CFTimeInterval kTimerInterval = 1.0e10;

// The source outlives every thread that may signal it: it is made once and never released, so
// a worker posting during the very end of the process still signals a valid object.
std::atomic<CFRunLoopSourceRef> g_wake_source{nullptr};

void perform_nothing(void*) {}

}  // namespace

struct RunLoopDriver::State {
    EventLoop& loop;
    CFRunLoopObserverRef after_wake = nullptr;
    CFRunLoopObserverRef before_sleep = nullptr;
    CFRunLoopTimerRef timer = nullptr;
    std::optional<ControlFlow> armed_for;

    explicit State(EventLoop& l) : loop(l) {}

    void rearm_timer() {
        const ControlFlow flow = loop.control_flow();
        if (armed_for == flow) return;
        armed_for = flow;
        CFRunLoopTimerSetNextFireDate(timer, timer_fire_date(loop.sleep_timeout(), CFAbsoluteTimeGetCurrent()));
    }
};

namespace {

void on_after_wake(CFRunLoopObserverRef, CFRunLoopActivity, void* info) {
    auto* state = static_cast<RunLoopDriver::State*>(info);
    from_toolkit([&] { state->loop.after_wake(); });
}

void on_before_sleep(CFRunLoopObserverRef, CFRunLoopActivity, void* info) {
    auto* state = static_cast<RunLoopDriver::State*>(info);
    from_toolkit([&] {
        state->loop.before_sleep();
        state->rearm_timer();
    });
}

// The timer only wakes the run loop; the observers around the wake-up do the work.
void on_timer(CFRunLoopTimerRef, void*) {}

}  // namespace

RunLoopDriver::RunLoopDriver(EventLoop& loop) : state_(std::make_unique<State>(loop)) {
    assert_main_thread("The run-loop hooks");
    CFRunLoopRef main = CFRunLoopGetMain();

    CFRunLoopObserverContext context{};
    context.info = state_.get();
    state_->after_wake = CFRunLoopObserverCreate(kCFAllocatorDefault, kCFRunLoopAfterWaiting, true,
                                                 static_cast<CFIndex>(kAfterWakeHookOrder), on_after_wake, &context);
    state_->before_sleep =
        CFRunLoopObserverCreate(kCFAllocatorDefault, kCFRunLoopBeforeWaiting | kCFRunLoopExit, true,
                                static_cast<CFIndex>(kBeforeSleepHookOrder), on_before_sleep, &context);
    CFRunLoopAddObserver(main, state_->after_wake, kCFRunLoopCommonModes);
    CFRunLoopAddObserver(main, state_->before_sleep, kCFRunLoopCommonModes);

    if (!g_wake_source.load()) {
        CFRunLoopSourceContext source_context{};
        source_context.perform = perform_nothing;
        CFRunLoopSourceRef source = CFRunLoopSourceCreate(kCFAllocatorDefault, 0, &source_context);
        CFRunLoopAddSource(main, source, kCFRunLoopCommonModes);
        g_wake_source.store(source);
    }

    CFRunLoopTimerContext timer_context{};
    timer_context.info = state_.get();
    state_->timer = CFRunLoopTimerCreate(kCFAllocatorDefault, std::numeric_limits<double>::max(), kTimerInterval, 0, 0,
                                         on_timer, &timer_context);
    CFRunLoopAddTimer(main, state_->timer, kCFRunLoopCommonModes);
}

RunLoopDriver::~RunLoopDriver() {
    for (CFRunLoopObserverRef observer : {state_->after_wake, state_->before_sleep}) {
        CFRunLoopObserverInvalidate(observer);
        CFRelease(observer);
    }
    CFRunLoopTimerInvalidate(state_->timer);
    CFRelease(state_->timer);
}

void RunLoopDriver::wake() {
    if (CFRunLoopSourceRef source = g_wake_source.load()) CFRunLoopSourceSignal(source);
    CFRunLoopWakeUp(CFRunLoopGetMain());
}

void RunLoopDriver::stop_application() {
    NSApplication* app = NSApp;
    [app stop:nil];
    NSEvent* nudge = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                        location:NSZeroPoint
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:0
                                         context:nil
                                         subtype:0
                                           data1:0
                                           data2:0];
    if (nudge) [app postEvent:nudge atStart:YES];
}

void RunLoopDriver::fire_now() {
    state_->armed_for.reset();
    CFRunLoopTimerSetNextFireDate(state_->timer, std::numeric_limits<double>::lowest());
}

}  // namespace nesk::macos
