// GNUstep Base's Foundation, plus the few Foundation declarations of Apple's that it lacks and the
// macOS adapter uses, written for the compile check from Apple's documentation. Pages followed:
//   https://developer.apple.com/documentation/foundation/nsuseractivity
//   https://developer.apple.com/documentation/foundation/nsuseractivitytypebrowsingweb
//   https://developer.apple.com/documentation/foundation/nskeyvaluechangekey
//   https://developer.apple.com/documentation/objectivec/nsobject-swift.class/removeobserver(_:forkeypath:context:)
#pragma once

#include_next <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSUserActivity (AppleFoundation)
@property(readonly, copy) NSString* activityType;
@property(nullable, copy) NSURL* webpageURL;
@end

extern NSString* const NSUserActivityTypeBrowsingWeb;

typedef NSString* NSKeyValueChangeKey;

@interface NSObject (AppleKeyValueObserverRegistration)
- (void)removeObserver:(NSObject*)observer forKeyPath:(NSString*)keyPath context:(nullable void*)context;
@end

#pragma clang assume_nonnull end
