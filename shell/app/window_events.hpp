// What happened to a window, as queued by an adapter, and the page event each one becomes.
#pragma once

#include <string>
#include <variant>

#include "config/window_spec.hpp"
#include "port/page_event.hpp"
#include "shell/app/units.hpp"

namespace nesk {

namespace window_event {
struct Resized {
    PhysicalSize size;
};
struct Moved {
    PhysicalPosition position;
};
struct CloseRequested {};
struct Destroyed {};
struct Focused {
    bool focused = false;
};
// Handlers may change `size`; the window is then resized to it (divided by the scale).
struct ScaleFactorChanged {
    double scale_factor = 1;
    PhysicalSize size;
};
struct ThemeChanged {
    Theme theme = Theme::Light;
};
}  // namespace window_event

using WindowEvent =
    std::variant<window_event::Resized, window_event::Moved, window_event::CloseRequested, window_event::Destroyed,
                 window_event::Focused, window_event::ScaleFactorChanged, window_event::ThemeChanged>;

// The "shell://" page event that reports `event` for the window labelled `window_label`.
PageEvent page_event_for(const WindowEvent& event, const std::string& window_label);

const char* theme_name(Theme theme);  // "light" / "dark"

}  // namespace nesk
