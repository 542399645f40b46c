// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsappearance
//   https://developer.apple.com/documentation/appkit/nsappearance/bestmatch(from:)
//   https://developer.apple.com/documentation/appkit/nsappearancecustomization
//   https://developer.apple.com/documentation/appkit/nsappearance/name-swift.struct/darkaqua
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

typedef NSString* NSAppearanceName;

extern NSAppearanceName const NSAppearanceNameAqua;
extern NSAppearanceName const NSAppearanceNameDarkAqua __attribute__((availability(macos, introduced = 10.14)));

@interface NSAppearance : NSObject <NSSecureCoding>
@property(readonly, copy) NSAppearanceName name;
+ (nullable NSAppearance*)appearanceNamed:(NSAppearanceName)name;
- (nullable NSAppearanceName)bestMatchFromAppearancesWithNames:(NSArray<NSAppearanceName>*)appearances
    __attribute__((availability(macos, introduced = 10.14)));
@end

@protocol NSAppearanceCustomization <NSObject>
@property(nullable, strong) NSAppearance* appearance;
@property(readonly, strong) NSAppearance* effectiveAppearance;
@end

#pragma clang assume_nonnull end
