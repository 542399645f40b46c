// Pages followed:
//   https://developer.apple.com/documentation/appkit/nscolor
//   https://developer.apple.com/documentation/appkit/nscolor/init(srgbred:green:blue:alpha:)
//   https://developer.apple.com/documentation/appkit/nscolor/clear
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSColor : NSObject <NSCopying, NSSecureCoding>
+ (NSColor*)colorWithSRGBRed:(CGFloat)red green:(CGFloat)green blue:(CGFloat)blue alpha:(CGFloat)alpha;
@property(class, strong, readonly) NSColor* clearColor;
@end

#pragma clang assume_nonnull end
