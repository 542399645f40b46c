// The native window of one WindowSpec on AppKit (an Objective-C++ header): built step by step
// from the core's window attributes, its changes reported to the event loop as window events.
#pragma once

#import <AppKit/AppKit.h>

#include "shell/app/event_loop.hpp"
#include "shell/macos/application_appearance.hpp"
#include "shell/app/window_attributes.hpp"

@class NeskWindowDelegate;

namespace nesk::macos {

class Window final : public NativeWindow {
public:
    // Builds, configures and shows the window. Main thread only (fatal elsewhere). Throws
    // std::runtime_error when AppKit cannot make the window or its first view.
    Window(const WindowAttributes& attributes, EventLoop& loop);
    // Closes the native window if it is still open, without reporting it.
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId id() const { return id_; }
    NSWindow* ns_window() const { return window_; }
    const WindowAttributes& attributes() const { return attributes_; }

    // The record the window enters the window store with.
    WindowRecord record() const;
    bool visible() const;
    // Closes the native window; the event loop hears of it as destroyed.
    void close() override;
    void set_inner_size(LogicalSize size) override;

private:
    WindowAttributes attributes_;
    EventLoop& loop_;
    // nullptr, not nil: inside this class `id` names the member function.
    NSWindow* window_ = nullptr;
    NeskWindowDelegate* delegate_ = nullptr;
    WindowId id_;
    Theme theme_ = Theme::Light;
};

// The content size in points and the top-left corner of the window's frame, as the shell
// reports them.
LogicalSize inner_size_of(NSWindow* window);
LogicalPosition top_left_of(NSWindow* window);

}  // namespace nesk::macos
