// The web view's two AppKit views (an Objective-C++ header): the page's own WKWebView subclass and
// the window's content view that holds it.
#pragma once

#import <WebKit/WebKit.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/app/web_view_controller.hpp"
#include "shell/app/units.hpp"

// The page's view. Drags and the history mouse buttons never reach the engine while the shell
// takes them; everything else is the engine's own handling.
@interface NeskContentWebView : WKWebView <NSDraggingDestination>
@property(nonatomic) BOOL acceptsFirstMouseClick;
// A web view inside another view answers no key equivalents of its own; this one fills its window.
@property(nonatomic) BOOL childView;
// Takes a drag event and answers whether it consumed it.
- (void)setDragHandler:(std::function<bool(const nesk::DragEvent&)>)handler;
// Takes a back or forward mouse button's event.
- (void)setHistoryButtonHandler:(std::function<void(const nesk::HistoryButtonEvent&)>)handler;
@end

// The window's content view: holds the web view and hands keys the page left to the menu.
@interface NeskContentHostView : NSView
- (void)setWindowButtonInset:(std::optional<nesk::LogicalPosition>)inset;
@end
