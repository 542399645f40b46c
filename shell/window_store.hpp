// The open windows, keyed by identity, with their labels and the state events are compared with.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "config/window_spec.hpp"
#include "shell/units.hpp"

namespace nesk {

// A window's identity as the adapter sees it (for example its native object's address).
struct WindowId {
    std::uintptr_t value = 0;
    auto operator<=>(const WindowId&) const = default;
};

// What the shell last reported or recorded for a window: a move or scale change is only an event
// when it differs from this.
struct WindowRecord {
    std::string label;
    bool focusable = true;
    double scale_factor = 1;
    PhysicalSize inner_size;
    std::optional<PhysicalPosition> position;  // absent until the window system first places it
    Theme theme = Theme::Light;
};

// Main thread only, like the windows themselves.
class WindowStore {
public:
    // Replaces a record already stored under `id`.
    void insert(WindowId id, WindowRecord record);
    // The removed record, or absent when `id` was not stored.
    std::optional<WindowRecord> remove(WindowId id);
    WindowRecord* find(WindowId id);
    const WindowRecord* find(WindowId id) const;
    std::optional<WindowId> find_label(const std::string& label) const;
    bool empty() const { return windows_.empty(); }
    std::size_t size() const { return windows_.size(); }

private:
    std::map<WindowId, WindowRecord> windows_;
};

}  // namespace nesk
