// The events the event loop emits to its handler, in the order a run produces them.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/app/window_events.hpp"
#include "shell/app/window_store.hpp"

namespace nesk {

namespace lifecycle {
struct Ready {};
enum class StartCause { WaitCancelled, ResumeTimeReached, Poll };
// The loop woke up; a start caused by polling is reported as Resumed instead.
struct NewEvents {
    StartCause cause = StartCause::WaitCancelled;
};
struct Resumed {};
struct MainEventsCleared {};
struct Window {
    WindowId id;
    std::string label;
    WindowEvent event;  // handlers may adjust a scale change's size
};
struct ExitRequested {
    std::optional<int> code;
    bool prevented = false;
    void prevent() { prevented = true; }
};
struct Exit {};
struct Opened {
    std::vector<std::string> urls;
};
struct Reopen {
    bool has_visible_windows = false;
};
}  // namespace lifecycle

using LifecycleEvent =
    std::variant<lifecycle::Ready, lifecycle::NewEvents, lifecycle::Resumed, lifecycle::MainEventsCleared,
                 lifecycle::Window, lifecycle::ExitRequested, lifecycle::Exit, lifecycle::Opened, lifecycle::Reopen>;

}  // namespace nesk
