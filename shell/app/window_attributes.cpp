#include "shell/app/window_attributes.hpp"

#include <algorithm>
#include <limits>

namespace nesk {
namespace {

std::optional<LogicalSize> size_limit(std::optional<double> width, std::optional<double> height, double fallback) {
    if (!width && !height) return std::nullopt;
    return LogicalSize{width.value_or(fallback), height.value_or(fallback)};
}

// Max first, then min: a minimum larger than the maximum wins rather than tripping std::clamp.
double clamp_dimension(double value, std::optional<double> min, std::optional<double> max) {
    if (max) value = std::min(value, *max);
    if (min) value = std::max(value, *min);
    return value;
}

}  // namespace

TitleBarTraits title_bar_traits(TitleBarStyle style) {
    switch (style) {
        case TitleBarStyle::Visible: return {false, true};
        case TitleBarStyle::Transparent: return {true, false};
        case TitleBarStyle::Overlay: return {true, true};
    }
    return {};
}

WindowAttributes window_attributes(const WindowSpec& spec) {
    WindowAttributes a;
    a.label = spec.label;
    a.title = spec.title;
    a.content_size = {clamp_dimension(spec.width, spec.minWidth, spec.maxWidth),
                      clamp_dimension(spec.height, spec.minHeight, spec.maxHeight)};
    // An unset dimension of a limit does not limit: 0 for a minimum, unbounded for a maximum.
    a.min_size = size_limit(spec.minWidth, spec.minHeight, 0);
    a.max_size = size_limit(spec.maxWidth, spec.maxHeight, std::numeric_limits<double>::max());
    if (spec.x && spec.y) a.position = LogicalPosition{*spec.x, *spec.y};
    a.center = spec.center;
    a.resizable = spec.resizable;
    a.maximizable = spec.maximizable;
    a.minimizable = spec.minimizable;
    a.closable = spec.closable;
    a.decorations = spec.decorations;
    a.fullscreen = spec.fullscreen;
    a.maximized = spec.maximized;
    a.visible = spec.visible;
    a.focus = spec.focus;
    a.focusable = spec.focusable;
    a.transparent = spec.transparent;
    a.shadow = spec.shadow;
    a.hidden_title = spec.hiddenTitle;
    a.content_protected = spec.contentProtected;
    a.visible_on_all_workspaces = spec.visibleOnAllWorkspaces;
    if (spec.alwaysOnTop)
        a.level = kFloatingWindowLevel;
    else if (spec.alwaysOnBottom)
        a.level = kBelowNormalWindowLevel;
    a.title_bar = title_bar_traits(spec.titleBarStyle);
    a.theme = spec.theme;
    a.background_color = spec.backgroundColor;
    a.tabbing_identifier = spec.tabbingIdentifier;
    a.traffic_light_position = spec.trafficLightPosition;
    return a;
}

InitialPlacement initial_placement(const WindowAttributes& attributes) {
    return attributes.position ? InitialPlacement::AtPosition : InitialPlacement::Centered;
}

std::uint64_t style_mask_for(const WindowAttributes& a) {
    using namespace style_mask;
    std::uint64_t mask = (!a.decorations && !a.fullscreen) ? (borderless | resizable | miniaturizable)
                                                           : (titled | closable | miniaturizable | resizable);
    if (!a.resizable) mask &= ~resizable;
    if (!a.minimizable) mask &= ~miniaturizable;
    if (!a.closable) mask &= ~closable;
    if (a.title_bar.full_size_content) mask |= full_size_content_view;
    return mask;
}

LogicalSize frame_size_for(LogicalSize content, LogicalSize frame, LogicalSize content_of_frame) {
    return {content.width + (frame.width - content_of_frame.width),
            content.height + (frame.height - content_of_frame.height)};
}

BottomLeftRect initial_content_rect(const WindowAttributes& a, double screen_height) {
    BottomLeftRect rect{0, 0, a.content_size.width, a.content_size.height};
    if (a.position) {
        rect.x = a.position->x;
        rect.y = screen_height - a.position->y - a.content_size.height;
    }
    return rect;
}

BottomLeftRect enlarge_keeping_top(BottomLeftRect frame, LogicalSize min) {
    const double top = frame.y + frame.height;
    frame.width = std::max(frame.width, min.width);
    frame.height = std::max(frame.height, min.height);
    frame.y = top - frame.height;
    return frame;
}

}  // namespace nesk
