// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsview
//   https://developer.apple.com/documentation/appkit/nsview/autoresizingmask-swift.struct
//   https://developer.apple.com/documentation/appkit/nsview/convert(_:from:)-6xbbz
//   https://developer.apple.com/documentation/appkit/nsview/acceptsfirstmouse(for:)
//   https://developer.apple.com/documentation/appkit/nsview/registerfordraggedtypes(_:)
#pragma once

#import <AppKit/NSAppearance.h>
#import <AppKit/NSDragging.h>
#import <AppKit/NSPasteboard.h>
#import <AppKit/NSResponder.h>

#pragma clang assume_nonnull begin

@class NSWindow;

typedef NS_OPTIONS(NSUInteger, NSAutoresizingMaskOptions) {
    NSViewNotSizable = 0,
    NSViewMinXMargin = 1,
    NSViewWidthSizable = 2,
    NSViewMaxXMargin = 4,
    NSViewMinYMargin = 8,
    NSViewHeightSizable = 16,
    NSViewMaxYMargin = 32,
};

@interface NSView : NSResponder <NSDraggingDestination, NSAppearanceCustomization>
- (instancetype)initWithFrame:(NSRect)frameRect NS_DESIGNATED_INITIALIZER;
- (nullable instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(nullable, readonly, unsafe_unretained) NSWindow* window;
@property(nullable, readonly, unsafe_unretained) NSView* superview;
@property(copy) NSArray<__kindof NSView*>* subviews;
@property NSRect frame;
@property NSRect bounds;
@property(getter=isHidden) BOOL hidden;
@property BOOL wantsLayer;
@property NSAutoresizingMaskOptions autoresizingMask;
@property BOOL autoresizesSubviews;
@property(readonly, getter=isFlipped) BOOL flipped;
- (void)addSubview:(NSView*)view;
- (void)removeFromSuperview;
- (void)setFrameOrigin:(NSPoint)newOrigin;
- (void)setFrameSize:(NSSize)newSize;
- (NSPoint)convertPoint:(NSPoint)point fromView:(nullable NSView*)view;
- (void)drawRect:(NSRect)dirtyRect;
- (BOOL)acceptsFirstMouse:(nullable NSEvent*)event;
- (void)registerForDraggedTypes:(NSArray<NSPasteboardType>*)newTypes;
@end

#pragma clang assume_nonnull end
