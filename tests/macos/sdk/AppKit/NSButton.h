// Pages followed:
//   https://developer.apple.com/documentation/appkit/nscontrol
//   https://developer.apple.com/documentation/appkit/nscontrol/isenabled
//   https://developer.apple.com/documentation/appkit/nsbutton
#pragma once

#import <AppKit/NSView.h>

#pragma clang assume_nonnull begin

@interface NSControl : NSView
@property(getter=isEnabled) BOOL enabled;
@end

@interface NSButton : NSControl
@end

#pragma clang assume_nonnull end
