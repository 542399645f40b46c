// File drags over the web view as the shell reports them (an Objective-C++ header): the dragged
// paths and the pointer position of a dragging session.
#pragma once

#import <AppKit/AppKit.h>

#include <string>
#include <vector>

#include "shell/app/web_view_controller.hpp"

namespace nesk::macos {

// The file paths on the dragging pasteboard, in order; empty when it holds no file names.
std::vector<std::string> dragged_paths(id<NSDraggingInfo> info);

// The pointer in `view`'s points, measured from its top-left corner.
DragPosition dragged_position(id<NSDraggingInfo> info, NSView* view);

// The event each dragging call offers the shell's drag handler.
DragEvent drag_entered_event(id<NSDraggingInfo> info, NSView* view);
DragEvent drag_updated_event(id<NSDraggingInfo> info, NSView* view);
DragEvent drag_performed_event(id<NSDraggingInfo> info, NSView* view);

}  // namespace nesk::macos
