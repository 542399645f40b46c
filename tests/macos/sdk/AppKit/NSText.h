// The standard editing actions that the Edit menu sends along the responder chain.
// Pages followed:
//   https://developer.apple.com/documentation/appkit/nstext
//   https://developer.apple.com/documentation/appkit/nstext/copy(_:)
//   https://developer.apple.com/documentation/appkit/nstext/cut(_:)
//   https://developer.apple.com/documentation/appkit/nstext/paste(_:)
//   https://developer.apple.com/documentation/appkit/nstext/selectall(_:)
#pragma once

#import <AppKit/NSView.h>

#pragma clang assume_nonnull begin

@interface NSText : NSView
- (void)cut:(nullable id)sender;
- (void)copy:(nullable id)sender;
- (void)paste:(nullable id)sender;
- (void)selectAll:(nullable id)sender;
@end

#pragma clang assume_nonnull end
