#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/window.hpp"

#import <CoreGraphics/CoreGraphics.h>

#include <stdexcept>

#include "shell/app/toolkit_entry.hpp"
#include "shell/apple/frame_geometry.hpp"
#include "shell/macos/conversions.hpp"

// The window: key and main only when the window is focusable.
@interface NeskWindow : NSWindow
@property(nonatomic) BOOL focusable;
@end

@implementation NeskWindow

// The menu's Close Window item sends performClose: along the responder chain, so it reaches
// whichever window is key: a panel (About) closes as AppKit closes it, and a NESK window asks its
// delegate as the close button does. NSWindow's own performClose: sounds the alert whenever the
// delegate answers NO, as NESK's always does (the core then closes the window itself), so a
// closable window with such a delegate asks it directly. A window that cannot close gets
// AppKit's own answer.
- (void)performClose:(id)sender {
    id<NSWindowDelegate> delegate = self.delegate;
    if (!(self.styleMask & NSWindowStyleMaskClosable) || ![delegate respondsToSelector:@selector(windowShouldClose:)]) {
        [super performClose:sender];
        return;
    }
    (void)[delegate windowShouldClose:self];
}

- (BOOL)canBecomeKeyWindow {
    return self.focusable;
}

- (BOOL)canBecomeMainWindow {
    return self.focusable;
}

- (void)sendEvent:(NSEvent*)event {
    if (event.type == NSEventTypeLeftMouseDown && self.movableByWindowBackground) {
        [self performWindowDragWithEvent:event];
        return;
    }
    [super sendEvent:event];
}

@end

// The window's first content view, until the web view's host replaces it.
@interface NeskInitialContentView : NSView
@end

@implementation NeskInitialContentView
@end

// Turns the window's notifications into the core's window events. It keeps the loop and the
// window's identity, never the window object, so it cannot outlive what it points at.
@interface NeskWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithLoop:(nesk::EventLoop*)loop window:(nesk::WindowId)identity;
// Raised while the shell itself asks whether the window is zoomed: resizes seen then are not
// the user's.
@property(nonatomic) BOOL askingZoomState;
@end

@implementation NeskWindowDelegate {
    nesk::EventLoop* _loop;
    nesk::WindowId _identity;
}

- (instancetype)initWithLoop:(nesk::EventLoop*)loop window:(nesk::WindowId)identity {
    if ((self = [super init])) {
        _loop = loop;
        _identity = identity;
    }
    return self;
}

- (BOOL)windowShouldClose:(NSWindow*)sender {
    // The core decides whether the window closes; it never closes by itself.
    nesk::from_toolkit([&] { _loop->window_close_requested(_identity); });
    return NO;
}

- (void)windowWillClose:(NSNotification*)notification {
    NSWindow* window = notification.object;
    window.delegate = nil;
    nesk::from_toolkit([&] { _loop->window_destroyed(_identity); });
}

- (void)windowDidResize:(NSNotification*)notification {
    if (self.askingZoomState) return;
    NSWindow* window = notification.object;
    nesk::from_toolkit([&] {
        _loop->window_resized(_identity, nesk::macos::inner_size_of(window), nesk::macos::top_left_of(window));
    });
}

- (void)windowDidMove:(NSNotification*)notification {
    NSWindow* window = notification.object;
    nesk::from_toolkit([&] { _loop->window_moved(_identity, nesk::macos::top_left_of(window)); });
}

- (void)windowDidChangeBackingProperties:(NSNotification*)notification {
    NSWindow* window = notification.object;
    nesk::from_toolkit(
        [&] { _loop->window_scale_changed(_identity, window.backingScaleFactor, nesk::macos::inner_size_of(window)); });
}

- (void)windowDidBecomeKey:(NSNotification*)notification {
    nesk::from_toolkit([&] { _loop->window_focus_changed(_identity, true); });
}

- (void)windowDidResignKey:(NSNotification*)notification {
    nesk::from_toolkit([&] { _loop->window_focus_changed(_identity, false); });
}

@end

namespace nesk::macos {
namespace {

NSRect ns_rect(const BottomLeftRect& r) { return NSMakeRect(r.x, r.y, r.width, r.height); }
BottomLeftRect bottom_left(NSRect r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }
LogicalSize logical(NSSize s) { return {s.width, s.height}; }

double main_display_height() { return CGDisplayBounds(CGMainDisplayID()).size.height; }

NSColor* ns_color(const Color& c) {
    return [NSColor colorWithSRGBRed:c.r / 255.0 green:c.g / 255.0 blue:c.b / 255.0 alpha:c.a / 255.0];
}

// A content-size limit as a frame-size limit of `window`.
NSSize frame_limit(NSWindow* window, LogicalSize content_limit) {
    const NSRect frame = window.frame;
    const NSRect content = [window contentRectForFrameRect:frame];
    LogicalSize limit = frame_size_for(content_limit, logical(frame.size), logical(content.size));
    return NSMakeSize(limit.width, limit.height);
}

}  // namespace

LogicalSize inner_size_of(NSWindow* window) { return logical([window contentRectForFrameRect:window.frame].size); }

LogicalPosition top_left_of(NSWindow* window) {
    return nesk::top_left_of(bottom_left(window.frame), main_display_height());
}

Window::Window(const WindowAttributes& attributes, EventLoop& loop) : attributes_(attributes), loop_(loop) {
    if (!on_main_thread()) fatal("Windows can only be created on the main thread on macOS");
    const WindowAttributes& a = attributes_;

    const NSRect content_rect = ns_rect(initial_content_rect(a, main_display_height()));
    NeskWindow* window = [[NeskWindow alloc] initWithContentRect:content_rect
                                                       styleMask:static_cast<NSWindowStyleMask>(style_mask_for(a))
                                                         backing:NSBackingStoreBuffered
                                                           defer:NO];
    if (!window) throw std::runtime_error("Couldn't create `NSWindow`");
    window_ = window;
    id_ = WindowId{reinterpret_cast<std::uintptr_t>((__bridge void*)window)};

    window.focusable = a.focusable;
    // The shell, not AppKit, ends the window's life.
    window.releasedWhenClosed = NO;
    window.title = ns_string(a.title);
    window.acceptsMouseMovedEvents = YES;

    if (a.title_bar.transparent) window.titlebarAppearsTransparent = YES;
    if (a.hidden_title) window.titleVisibility = NSWindowTitleHidden;
    if (a.level) window.level = *a.level;
    if (a.content_protected) window.sharingType = NSWindowSharingNone;
    if (!a.maximizable) [window standardWindowButton:NSWindowZoomButton].enabled = NO;
    if (a.tabbing_identifier) window.tabbingIdentifier = ns_string(*a.tabbing_identifier);
    if (!a.shadow) window.hasShadow = NO;

    if (initial_placement(a) == InitialPlacement::Centered) [window center];

    NeskInitialContentView* view = [[NeskInitialContentView alloc]
        initWithFrame:NSMakeRect(0, 0, content_rect.size.width, content_rect.size.height)];
    if (!view) throw std::runtime_error("Couldn't create `NSView`");
    // Layer-backed views draw at the display's full resolution.
    view.wantsLayer = YES;
    window.contentView = view;
    [window makeFirstResponder:view];
    // No text input context is made for this view: the web view replaces it before the run loop
    // turns again (create_window builds both in one go), so it never receives a key event, and
    // the web view brings its own input handling.

    if (a.transparent) {
        window.opaque = NO;
        window.backgroundColor = a.background_color ? ns_color(*a.background_color) : [NSColor clearColor];
    } else if (a.background_color) {
        window.backgroundColor = ns_color(*a.background_color);
    }

    if (a.min_size) {
        const NSSize min = frame_limit(window, *a.min_size);
        window.minSize = min;
        const BottomLeftRect frame = bottom_left(window.frame);
        const BottomLeftRect grown = enlarge_keeping_top(frame, {min.width, min.height});
        if (grown != frame) [window setFrame:ns_rect(grown) display:NO];
    }
    if (a.max_size) window.maxSize = frame_limit(window, *a.max_size);

        // File drags reach the web view's drag handling only for registered types.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    [window registerForDraggedTypes:@[ NSFilenamesPboardType ]];
#pragma clang diagnostic pop

    if (a.theme) {
        apply_theme(window, *a.theme);
        theme_ = *a.theme;
    } else {
        theme_ = system_theme();
    }

    delegate_ = [[NeskWindowDelegate alloc] initWithLoop:&loop_ window:id_];
    window.delegate = delegate_;

    if (a.fullscreen) [window toggleFullScreen:nullptr];
    NSWindowCollectionBehavior behavior = window.collectionBehavior;
    if (a.visible_on_all_workspaces)
        behavior |= NSWindowCollectionBehaviorCanJoinAllSpaces;
    else
        behavior &= ~NSWindowCollectionBehaviorCanJoinAllSpaces;
    window.collectionBehavior = behavior;

    if (a.visible) {
        if (a.focus)
            [window makeKeyAndOrderFront:nullptr];
        else
            [window orderFront:nullptr];
    }

    if (a.maximized) {
        delegate_.askingZoomState = YES;
        const BOOL zoomed = window.zoomed;
        delegate_.askingZoomState = NO;
        if (!zoomed) [window zoom:nullptr];
    }
}

Window::~Window() {
    if (window_.delegate) {
        // Still open: closed without being reported, since the loop has ended or forgot it.
        window_.delegate = nullptr;
        [window_ close];
    }
}

WindowRecord Window::record() const {
    WindowRecord r;
    r.label = attributes_.label;
    r.focusable = attributes_.focusable;
    r.scale_factor = window_.backingScaleFactor;
    r.inner_size = to_physical(inner_size_of(window_), r.scale_factor);
    // Where the system placed the window is not a move.
    r.position = to_physical(top_left_of(window_), r.scale_factor);
    r.theme = theme_;
    r.follows_system_theme = !attributes_.theme;
    return r;
}

bool Window::visible() const { return window_.visible; }

void Window::close() { [window_ close]; }

void Window::set_inner_size(LogicalSize size) {
    if (window_.delegate) [window_ setContentSize:NSMakeSize(size.width, size.height)];
}

}  // namespace nesk::macos
