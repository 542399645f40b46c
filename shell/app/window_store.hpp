// The open windows, keyed by identity: their labels, the state events are compared with, and the
// native window and web view each one owns until it closes.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/window_spec.hpp"
#include "shell/app/units.hpp"
#include "port/web_view_port.hpp"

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
    bool follows_system_theme = true;  // false when the window's configuration names a theme
};

// The platform's window, as the store holds it: each adapter's window type implements it.
class NativeWindow {
public:
    // A window still open goes without being reported: the loop has ended or forgotten it.
    virtual ~NativeWindow() = default;
    // Closes the window for good; the adapter reports it to the loop as destroyed.
    virtual void close() = 0;
    virtual void set_inner_size(LogicalSize inner) = 0;
};

// Main thread only, like the windows themselves.
class WindowStore {
public:
    WindowStore() = default;
    WindowStore(const WindowStore&) = delete;
    WindowStore& operator=(const WindowStore&) = delete;
    ~WindowStore() { release_all(); }

    // Stores a window with the native window and web view it owns from now on (either may be
    // absent, for a window no platform shows). Replaces a window already stored under `id`.
    void insert(WindowId id, WindowRecord record, std::unique_ptr<NativeWindow> window = nullptr,
                std::unique_ptr<WebViewHandle> web_view = nullptr);
    // Forgets the window, releasing what it still owns; returns its record, or absent when `id`
    // was not stored.
    std::optional<WindowRecord> remove(WindowId id);
    WindowRecord* find(WindowId id);
    const WindowRecord* find(WindowId id) const;
    bool empty() const { return windows_.empty(); }
    std::size_t size() const { return windows_.size(); }
    std::vector<WindowId> ids() const;

    // What an open window owns; null once it has closed, or for an unknown window.
    NativeWindow* native_window(WindowId id) const;
    WebViewHandle* web_view(WindowId id) const;
    // The web view of the open window with this label; null when there is none.
    WebViewHandle* web_view(std::string_view label) const;

    // Closes a window: its web view goes first, then the native window, whose end the adapter
    // reports as destroyed. The record stays until that report is dispatched, so events already
    // queued still find the window's label.
    void close(WindowId id);
    // At the end of the run: every web view and native window goes, without being reported.
    void release_all();

private:
    struct Entry {
        WindowRecord record;
        std::unique_ptr<NativeWindow> window;
        std::unique_ptr<WebViewHandle> web_view;
    };
    // Takes what the entry owns out of the store before releasing it, so a release that reaches
    // back into the store finds the window already without them.
    static void release(Entry& entry);

    std::map<WindowId, Entry> windows_;
};

}  // namespace nesk
