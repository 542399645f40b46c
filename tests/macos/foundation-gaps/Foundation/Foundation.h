// GNUstep Base's Foundation, plus the few Foundation declarations of Apple's that it lacks and the
// macOS adapter uses, written for the compile check from Apple's documentation. Pages followed:
//   https://developer.apple.com/documentation/foundation/nsuseractivity
//   https://developer.apple.com/documentation/foundation/nsuseractivitytypebrowsingweb
#pragma once

#include_next <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSUserActivity (AppleFoundation)
@property(readonly, copy) NSString* activityType;
@property(nullable, copy) NSURL* webpageURL;
@end

extern NSString* const NSUserActivityTypeBrowsingWeb;

#pragma clang assume_nonnull end
