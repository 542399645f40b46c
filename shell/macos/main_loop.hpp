// Drives the core event loop from the main CFRunLoop: one observer after every wake-up (before all
// other observers) is the loop's after-wake point, one before every sleep and at exit (after all
// others) its before-sleep point; a source wakes the run loop for posted messages, and a timer
// re-armed from the loop's sleep timeout wakes it when the control flow asks to.
#pragma once

#include <memory>

#include "shell/app/control_flow.hpp"
#include "shell/app/event_loop.hpp"

namespace nesk::macos {

class RunLoopDriver {
public:
    // Installs the observers, source and timer on the main run loop, in its common modes. Main
    // thread only.
    explicit RunLoopDriver(EventLoop& loop);
    ~RunLoopDriver();
    RunLoopDriver(const RunLoopDriver&) = delete;
    RunLoopDriver& operator=(const RunLoopDriver&) = delete;

    // Wakes a sleeping main run loop; safe from any thread, at any time of the process.
    static void wake();
    // Makes the application's run return at once: stop, then an application-defined event at the
    // head of the queue so the run loop notices.
    static void stop_application();

    // Fires the timer at once (launch), then re-arms it whenever the control flow changes.
    void fire_now();

    // The driver's shared state, handed to the run-loop callbacks; defined in main_loop.mm.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace nesk::macos
