#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/drag_interception.hpp"

#include "shell/apple/frame_geometry.hpp"
#include "shell/macos/conversions.hpp"

namespace nesk::macos {

std::vector<std::string> dragged_paths(id<NSDraggingInfo> info) {
    std::vector<std::string> paths;
    NSPasteboard* pasteboard = info.draggingPasteboard;
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    NSPasteboardType filenames = NSFilenamesPboardType;
#pragma clang diagnostic pop
    if (![pasteboard availableTypeFromArray:@[ filenames ]]) return paths;
    id list = [pasteboard propertyListForType:filenames];
    if (![list isKindOfClass:[NSArray class]]) return paths;
    for (id entry in (NSArray*)list) {
        if ([entry isKindOfClass:[NSString class]]) paths.push_back(std_string((NSString*)entry));
    }
    return paths;
}

DragPosition dragged_position(id<NSDraggingInfo> info, NSView* view) {
    // The view fills the window, so the window's coordinates are the view's, from the bottom up.
    const NSPoint location = info.draggingLocation;
    return drag_position_in_flipped_view(location.x, location.y, view.frame.size.height);
}

DragEvent drag_entered_event(id<NSDraggingInfo> info, NSView* view) {
    return drag_enter(dragged_paths(info), dragged_position(info, view));
}

DragEvent drag_updated_event(id<NSDraggingInfo> info, NSView* view) { return drag_over(dragged_position(info, view)); }

DragEvent drag_performed_event(id<NSDraggingInfo> info, NSView* view) {
    return drag_drop(dragged_paths(info), dragged_position(info, view));
}

}  // namespace nesk::macos
