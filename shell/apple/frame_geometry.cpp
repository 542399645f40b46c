#include "shell/apple/frame_geometry.hpp"

namespace nesk {

LogicalPosition top_left_of(const BottomLeftRect& frame, double main_display_height) {
    return {frame.x, main_display_height - (frame.y + frame.height)};
}

DragPosition drag_position_in_flipped_view(double x, double y_from_bottom, double view_height) {
    return drag_position(x, view_height - y_from_bottom);
}

WindowButtonLayout window_button_layout(LogicalPosition inset, double button_height, double button_spacing,
                                        double window_height) {
    WindowButtonLayout layout;
    layout.title_bar_height = button_height + inset.y;
    layout.title_bar_y = window_height - layout.title_bar_height;
    for (int i = 0; i < 3; ++i) layout.button_x[i] = inset.x + i * button_spacing;
    return layout;
}

}  // namespace nesk
