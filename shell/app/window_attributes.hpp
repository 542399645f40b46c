// A WindowSpec translated into the attributes a native window is built with, including the
// macOS style mask, frame size limits and window level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/window_spec.hpp"
#include "shell/app/units.hpp"

namespace nesk {

// What a title-bar style asks of the window.
struct TitleBarTraits {
    bool transparent = false;        // the title bar shows the content behind it
    bool full_size_content = false;  // the content reaches the window's top edge
    bool operator==(const TitleBarTraits&) const = default;
};

TitleBarTraits title_bar_traits(TitleBarStyle style);

// NSWindowStyleMask bits, by their documented values.
namespace style_mask {
inline constexpr std::uint64_t borderless = 0;
inline constexpr std::uint64_t titled = 1u << 0;
inline constexpr std::uint64_t closable = 1u << 1;
inline constexpr std::uint64_t miniaturizable = 1u << 2;
inline constexpr std::uint64_t resizable = 1u << 3;
inline constexpr std::uint64_t full_size_content_view = 1u << 15;
}  // namespace style_mask

// Window levels other than the normal one (which is 0).
inline constexpr int kFloatingWindowLevel = 5;
inline constexpr int kBelowNormalWindowLevel = -1;

struct WindowAttributes {
    std::string label;
    std::string title;
    LogicalSize content_size;  // already clamped between the limits
    std::optional<LogicalSize> min_size;
    std::optional<LogicalSize> max_size;
    std::optional<LogicalPosition> position;
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool fullscreen = false;
    bool maximized = false;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool shadow = true;
    bool hidden_title = false;
    bool content_protected = false;
    bool visible_on_all_workspaces = false;
    std::optional<int> level;  // absent: the normal level
    TitleBarTraits title_bar;
    std::optional<Theme> theme;  // absent: follow the system
    std::optional<Color> background_color;
    std::optional<std::string> tabbing_identifier;
    std::optional<LogicalPosition> traffic_light_position;
};

WindowAttributes window_attributes(const WindowSpec& spec);

// Where a new window first appears: at its given position, or else centred on its screen
// (asked of the window system when no position is given, whether or not `center` asks too).
enum class InitialPlacement { AtPosition, Centered };
InitialPlacement initial_placement(const WindowAttributes& attributes);

std::uint64_t style_mask_for(const WindowAttributes& attributes);

// A content-size limit as a frame-size limit: the content size plus what the frame adds around it.
LogicalSize frame_size_for(LogicalSize content, LogicalSize frame, LogicalSize content_of_frame);

// A rectangle in screen coordinates whose origin is the bottom-left corner (y grows upwards).
struct BottomLeftRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const BottomLeftRect&) const = default;
};

// The content rectangle of a new window: at the origin without a position; with one, the
// top-left position converted to bottom-left screen coordinates of a screen `screen_height` tall.
BottomLeftRect initial_content_rect(const WindowAttributes& attributes, double screen_height);

// `frame` grown to at least `min` in each dimension, keeping its top edge where it was.
BottomLeftRect enlarge_keeping_top(BottomLeftRect frame, LogicalSize min);

}  // namespace nesk
