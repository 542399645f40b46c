// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsresponder
//   https://developer.apple.com/documentation/appkit/nsresponder/keydown(with:)
//   https://developer.apple.com/documentation/appkit/nsresponder/othermousedown(with:)
//   https://developer.apple.com/documentation/appkit/nsuseractivityrestoring
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@class NSEvent;

@interface NSResponder : NSObject <NSCoding>
- (instancetype)init;
@property(nullable, weak) NSResponder* nextResponder;
- (void)mouseDown:(NSEvent*)event;
- (void)mouseUp:(NSEvent*)event;
- (void)rightMouseDown:(NSEvent*)event;
- (void)rightMouseUp:(NSEvent*)event;
- (void)otherMouseDown:(NSEvent*)event;
- (void)otherMouseUp:(NSEvent*)event;
- (void)keyDown:(NSEvent*)event;
- (void)keyUp:(NSEvent*)event;
- (BOOL)performKeyEquivalent:(NSEvent*)event;
@end

@protocol NSUserActivityRestoring <NSObject>
- (void)restoreUserActivityState:(NSUserActivity*)userActivity;
@end

#pragma clang assume_nonnull end
