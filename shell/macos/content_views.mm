#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/content_views.hpp"

#include "shell/app/toolkit_entry.hpp"
#include "shell/apple/frame_geometry.hpp"
#include "shell/apple/input_events.hpp"
#include "shell/macos/drag_interception.hpp"

@implementation NeskContentWebView {
    std::function<bool(const nesk::DragEvent&)> _dragHandler;
    std::function<void(const nesk::HistoryButtonEvent&)> _historyButtonHandler;
}

- (void)setDragHandler:(std::function<bool(const nesk::DragEvent&)>)handler {
    _dragHandler = std::move(handler);
}

- (void)setHistoryButtonHandler:(std::function<void(const nesk::HistoryButtonEvent&)>)handler {
    _historyButtonHandler = std::move(handler);
}

// The drag is described and offered to the core inside the toolkit guard.
- (BOOL)offerDrag:(const std::function<nesk::DragEvent()>&)describe {
    return nesk::from_toolkit([&] { return _dragHandler && _dragHandler(describe()); });
}

- (BOOL)performKeyEquivalent:(NSEvent*)event {
    if (self.childView) return NO;
    return [super performKeyEquivalent:event];
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
    return self.acceptsFirstMouseClick;
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    if ([self offerDrag:[&] { return nesk::macos::drag_entered_event(sender, self); }]) return NSDragOperationCopy;
    return [super draggingEntered:sender];
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    if ([self offerDrag:[&] { return nesk::macos::drag_updated_event(sender, self); }]) return NSDragOperationCopy;
    const NSDragOperation operation = [super draggingUpdated:sender];
    return operation == NSDragOperationNone ? NSDragOperationCopy : operation;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    if ([self offerDrag:[&] { return nesk::macos::drag_performed_event(sender, self); }]) return YES;
    return [super performDragOperation:sender];
}

- (void)draggingExited:(id<NSDraggingInfo>)sender {
    if ([self offerDrag:[] { return nesk::drag_leave(); }]) return;
    [super draggingExited:sender];
}

// Back and forward buttons become a DOM event in the page and, on release, history navigation.
- (BOOL)handledHistoryButton:(NSEvent*)event release:(bool)release {
    const NSEventType expected = release ? NSEventTypeOtherMouseUp : NSEventTypeOtherMouseDown;
    const NSPoint point = [self convertPoint:event.locationInWindow fromView:nil];
    return nesk::from_toolkit([&] {
        const auto button = nesk::history_button_for(event.buttonNumber);
        if (event.type != expected || !button || !_historyButtonHandler) return NO;
        _historyButtonHandler(nesk::history_button_event(*button, release,
                                                         static_cast<std::uint32_t>(NSEvent.pressedMouseButtons),
                                                         point.x, point.y, event.clickCount, event.modifierFlags));
        return YES;
    });
}

- (void)otherMouseDown:(NSEvent*)event {
    if (![self handledHistoryButton:event release:false]) [super otherMouseDown:event];
}

- (void)otherMouseUp:(NSEvent*)event {
    if (![self handledHistoryButton:event release:true]) [super otherMouseUp:event];
}

@end

@implementation NeskContentHostView {
    std::optional<nesk::LogicalPosition> _windowButtonInset;
}

- (void)setWindowButtonInset:(std::optional<nesk::LogicalPosition>)inset {
    _windowButtonInset = inset;
    [self applyWindowButtonInset];
}

- (void)applyWindowButtonInset {
    NSWindow* window = self.window;
    if (!_windowButtonInset || !window) return;
    NSButton* buttons[3] = {[window standardWindowButton:NSWindowCloseButton],
                            [window standardWindowButton:NSWindowMiniaturizeButton],
                            [window standardWindowButton:NSWindowZoomButton]};
    if (!buttons[0] || !buttons[1] || !buttons[2]) return;
    // The buttons' own view sits in the title bar's container view.
    NSView* title_bar = buttons[0].superview.superview;
    if (!title_bar) return;
    const nesk::WindowButtonLayout layout =
        nesk::window_button_layout(*_windowButtonInset, buttons[0].frame.size.height,
                                   NSMinX(buttons[1].frame) - NSMinX(buttons[0].frame), window.frame.size.height);
    NSRect bar = title_bar.frame;
    bar.size.height = layout.title_bar_height;
    bar.origin.y = layout.title_bar_y;
    title_bar.frame = bar;
    for (int i = 0; i < 3; ++i) {
        NSRect frame = buttons[i].frame;
        frame.origin.x = layout.button_x[i];
        [buttons[i] setFrameOrigin:frame.origin];
    }
}

- (void)drawRect:(NSRect)dirtyRect {
    [super drawRect:dirtyRect];
    [self applyWindowButtonInset];
}

- (void)keyDown:(NSEvent*)event {
    [NSApp.mainMenu performKeyEquivalent:event];
}

@end
