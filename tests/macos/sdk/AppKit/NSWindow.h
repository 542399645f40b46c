// Pages followed:
//   https://developer.apple.com/documentation/appkit/nswindow
//   https://developer.apple.com/documentation/appkit/nswindow/init(contentrect:stylemask:backing:defer:)
//   https://developer.apple.com/documentation/appkit/nswindow/stylemask-swift.struct
//   https://developer.apple.com/documentation/appkit/nswindow/backingstoretype
//   https://developer.apple.com/documentation/appkit/nswindow/titlevisibility-swift.enum
//   https://developer.apple.com/documentation/appkit/nswindow/sharingtype-swift.enum
//   https://developer.apple.com/documentation/appkit/nswindow/buttontype
//   https://developer.apple.com/documentation/appkit/nswindow/collectionbehavior-swift.struct
//   https://developer.apple.com/documentation/appkit/nstitlebarseparatorstyle
//   https://developer.apple.com/documentation/appkit/nswindow/performdrag(with:)
//   https://developer.apple.com/documentation/appkit/nswindowdelegate
#pragma once

#import <AppKit/NSAppearance.h>
#import <AppKit/NSButton.h>
#import <AppKit/NSColor.h>
#import <AppKit/NSEvent.h>
#import <AppKit/NSPasteboard.h>
#import <AppKit/NSResponder.h>
#import <AppKit/NSView.h>

#pragma clang assume_nonnull begin

@protocol NSWindowDelegate;

typedef NS_OPTIONS(NSUInteger, NSWindowStyleMask) {
    NSWindowStyleMaskBorderless = 0,
    NSWindowStyleMaskTitled = 1 << 0,
    NSWindowStyleMaskClosable = 1 << 1,
    NSWindowStyleMaskMiniaturizable = 1 << 2,
    NSWindowStyleMaskResizable = 1 << 3,
    NSWindowStyleMaskUnifiedTitleAndToolbar = 1 << 12,
    NSWindowStyleMaskFullScreen = 1 << 14,
    NSWindowStyleMaskFullSizeContentView = 1 << 15,
};

typedef NS_ENUM(NSUInteger, NSBackingStoreType) {
    NSBackingStoreRetained = 0,
    NSBackingStoreNonretained = 1,
    NSBackingStoreBuffered = 2,
};

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
};

typedef NS_ENUM(NSUInteger, NSWindowSharingType) {
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
};

typedef NS_ENUM(NSUInteger, NSWindowButton) {
    NSWindowCloseButton = 0,
    NSWindowMiniaturizeButton = 1,
    NSWindowZoomButton = 2,
};

typedef NS_OPTIONS(NSUInteger, NSWindowCollectionBehavior) {
    NSWindowCollectionBehaviorDefault = 0,
    NSWindowCollectionBehaviorCanJoinAllSpaces = 1 << 0,
    NSWindowCollectionBehaviorMoveToActiveSpace = 1 << 1,
    NSWindowCollectionBehaviorManaged = 1 << 2,
};

typedef NS_ENUM(NSInteger, NSTitlebarSeparatorStyle) {
    NSTitlebarSeparatorStyleAutomatic = 0,
    NSTitlebarSeparatorStyleNone = 1,
    NSTitlebarSeparatorStyleLine = 2,
    NSTitlebarSeparatorStyleShadow = 3,
} __attribute__((availability(macos, introduced = 11.0)));

typedef NSInteger NSWindowLevel;
typedef NSString* NSWindowTabbingIdentifier;

@interface NSWindow : NSResponder <NSAppearanceCustomization>
- (instancetype)initWithContentRect:(NSRect)contentRect
                          styleMask:(NSWindowStyleMask)style
                            backing:(NSBackingStoreType)backingStoreType
                              defer:(BOOL)flag NS_DESIGNATED_INITIALIZER;

@property NSWindowStyleMask styleMask;
@property(copy) NSString* title;
@property NSWindowTitleVisibility titleVisibility;
@property BOOL titlebarAppearsTransparent;
@property NSTitlebarSeparatorStyle titlebarSeparatorStyle __attribute__((availability(macos, introduced = 11.0)));
@property(nullable, weak) id<NSWindowDelegate> delegate;
@property(nullable, strong) __kindof NSView* contentView;
@property(getter=isReleasedWhenClosed) BOOL releasedWhenClosed;
@property BOOL acceptsMouseMovedEvents;
@property NSWindowLevel level;
@property NSWindowSharingType sharingType;
@property(copy) NSWindowTabbingIdentifier tabbingIdentifier;
@property BOOL hasShadow;
@property(getter=isOpaque) BOOL opaque;
@property(null_resettable, copy) NSColor* backgroundColor;
@property(getter=isMovableByWindowBackground) BOOL movableByWindowBackground;
@property NSWindowCollectionBehavior collectionBehavior;
@property NSSize minSize;
@property NSSize maxSize;
@property(readonly) NSRect frame;
@property(readonly) CGFloat backingScaleFactor;
@property(readonly, getter=isVisible) BOOL visible;
@property(readonly, getter=isZoomed) BOOL zoomed;
@property(readonly, getter=isKeyWindow) BOOL keyWindow;
@property(readonly) BOOL canBecomeKeyWindow;
@property(readonly) BOOL canBecomeMainWindow;

- (NSRect)contentRectForFrameRect:(NSRect)frameRect;
- (void)setFrame:(NSRect)frameRect display:(BOOL)flag;
- (void)setContentSize:(NSSize)size;
- (void)center;
- (BOOL)makeFirstResponder:(nullable NSResponder*)responder;
- (void)makeKeyAndOrderFront:(nullable id)sender;
- (void)orderFront:(nullable id)sender;
- (void)close;
- (void)performClose:(nullable id)sender;
- (void)performMiniaturize:(nullable id)sender;
- (void)performZoom:(nullable id)sender;
- (void)zoom:(nullable id)sender;
- (void)toggleFullScreen:(nullable id)sender;
- (void)sendEvent:(NSEvent*)event;
- (void)performWindowDragWithEvent:(NSEvent*)event;
- (nullable NSButton*)standardWindowButton:(NSWindowButton)b;
- (void)registerForDraggedTypes:(NSArray<NSPasteboardType>*)newTypes;
@end

@protocol NSWindowDelegate <NSObject>
@optional
- (BOOL)windowShouldClose:(NSWindow*)sender;
- (void)windowWillClose:(NSNotification*)notification;
- (void)windowDidResize:(NSNotification*)notification;
- (void)windowDidMove:(NSNotification*)notification;
- (void)windowDidChangeBackingProperties:(NSNotification*)notification;
- (void)windowDidBecomeKey:(NSNotification*)notification;
- (void)windowDidResignKey:(NSNotification*)notification;
@end

#pragma clang assume_nonnull end
