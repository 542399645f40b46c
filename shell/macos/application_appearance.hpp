// The system's light or dark appearance: reading it, fixing a window to a theme, and hearing when
// the user switches it.
#pragma once

#import <AppKit/AppKit.h>

#include <functional>

#include "config/window_spec.hpp"

namespace nesk::macos {

// The application's effective appearance, best matched among the standard light and dark ones.
Theme system_theme();

// Fixes the window's appearance to `theme` instead of following the system.
void apply_theme(NSWindow* window, Theme theme);

// Calls `changed` on the main thread after every change of the application's effective
// appearance (the user switching between light and dark), until destroyed.
class SystemThemeObserver {
public:
    explicit SystemThemeObserver(std::function<void()> changed);
    ~SystemThemeObserver();
    SystemThemeObserver(const SystemThemeObserver&) = delete;
    SystemThemeObserver& operator=(const SystemThemeObserver&) = delete;

private:
    id token_ = nil;
};

}  // namespace nesk::macos
