// Bottom-left geometry turned into top-left positions, and the window buttons under an inset.
#include "shell/apple/frame_geometry.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(FrameGeometry, TopLeftOfAFrameCountsFromTheMainDisplaysTop) {
    // A 1080x780 frame whose bottom edge is 100 points above the bottom of a 1117-point display:
    // its top edge is at 880, 237 points below the display's top.
    EXPECT_EQ(top_left_of({50, 100, 1080, 780}, 1117), (LogicalPosition{50, 237}));
    // On a display above the main one the frame's top is above the main display's top.
    EXPECT_EQ(top_left_of({-20, 1200, 400, 300}, 1000), (LogicalPosition{-20, -500}));
}

TEST(FrameGeometry, DragPositionsAreFlippedThenCut) {
    EXPECT_EQ(drag_position_in_flipped_view(10.9, 700.2, 780), (DragPosition{10, 79}));
    EXPECT_EQ(drag_position_in_flipped_view(0, 780, 780), (DragPosition{0, 0}));
    // Outside the view (a drag location past its top) stays signed.
    EXPECT_EQ(drag_position_in_flipped_view(-3.5, 790.5, 780), (DragPosition{-3, -10}));
}

TEST(FrameGeometry, WindowButtonsAtAnInset) {
    WindowButtonLayout layout = window_button_layout({20, 14}, 16, 20, 780);
    EXPECT_EQ(layout.title_bar_height, 30);
    EXPECT_EQ(layout.title_bar_y, 750);
    EXPECT_EQ(layout.button_x[0], 20);
    EXPECT_EQ(layout.button_x[1], 40);
    EXPECT_EQ(layout.button_x[2], 60);
}

}  // namespace
}  // namespace nesk
