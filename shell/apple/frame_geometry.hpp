// Window and view geometry in a bottom-left coordinate system (y grows upwards), turned into the
// top-left positions the shell reports, and the layout of the window buttons under an inset.
#pragma once

#include "shell/policy/drag_event.hpp"
#include "shell/app/units.hpp"
#include "shell/app/window_attributes.hpp"

namespace nesk {

// The top-left corner of `frame` in top-left screen coordinates: x is the frame's left edge, y the
// main display's height minus the frame's top edge.
LogicalPosition top_left_of(const BottomLeftRect& frame, double main_display_height);

// A point in a view whose origin is its bottom-left corner, as a drag position measured from the
// view's top-left corner.
DragPosition drag_position_in_flipped_view(double x, double y_from_bottom, double view_height);

// Where the close, minimize and zoom buttons go when the window asks for them at `inset` from its
// top-left corner: the title-bar area grows to hold them `inset.y` below its top edge, and the
// buttons keep their usual spacing from `inset.x` on.
struct WindowButtonLayout {
    double title_bar_height = 0;  // of the area that holds the buttons
    double title_bar_y = 0;       // its bottom edge, in window coordinates (bottom-left origin)
    double button_x[3] = {};      // close, minimize, zoom
    bool operator==(const WindowButtonLayout&) const = default;
};

// `button_spacing`: the distance between the left edges of two neighbouring buttons in the
// system's own layout.
WindowButtonLayout window_button_layout(LogicalPosition inset, double button_height, double button_spacing,
                                        double window_height);

}  // namespace nesk
