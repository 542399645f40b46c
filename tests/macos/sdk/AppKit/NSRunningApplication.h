// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsrunningapplication
//   https://developer.apple.com/documentation/appkit/nsrunningapplication/current
//   https://developer.apple.com/documentation/appkit/nsrunningapplication/localizedname
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSRunningApplication : NSObject
@property(class, readonly, strong) NSRunningApplication* currentApplication;
@property(nullable, readonly, copy) NSString* localizedName;
@property(nullable, readonly, copy) NSString* bundleIdentifier;
@end

#pragma clang assume_nonnull end
