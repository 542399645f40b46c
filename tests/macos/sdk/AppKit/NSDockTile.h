// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsdocktile
//   https://developer.apple.com/documentation/appkit/nsdocktile/badgelabel
//   https://developer.apple.com/documentation/appkit/nsapplication/docktile
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSDockTile : NSObject
@property(nullable, copy) NSString* badgeLabel;
@end

#pragma clang assume_nonnull end
