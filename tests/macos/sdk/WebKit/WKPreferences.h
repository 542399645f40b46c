// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkpreferences
//   https://developer.apple.com/documentation/webkit/wkpreferences/tabfocuseslinks
//   https://developer.apple.com/documentation/webkit/wkpreferences/inactiveschedulingpolicy-swift.property
//   https://developer.apple.com/documentation/webkit/wkpreferences/inactiveschedulingpolicy-swift.enum
//   https://developer.apple.com/documentation/webkit/wkwebpagepreferences
//   https://developer.apple.com/documentation/webkit/wkwebpagepreferences/allowscontentjavascript
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

typedef NS_ENUM(NSInteger, WKInactiveSchedulingPolicy) {
    WKInactiveSchedulingPolicySuspend = 0,
    WKInactiveSchedulingPolicyThrottle = 1,
    WKInactiveSchedulingPolicyNone = 2,
} __attribute__((availability(macos, introduced = 14.0)));

@interface WKPreferences : NSObject <NSSecureCoding>
@property(nonatomic) BOOL tabFocusesLinks __attribute__((availability(macos, introduced = 10.12.3)));
@property(nonatomic) WKInactiveSchedulingPolicy inactiveSchedulingPolicy
    __attribute__((availability(macos, introduced = 14.0)));
@end

@interface WKWebpagePreferences : NSObject
@property(nonatomic) BOOL allowsContentJavaScript __attribute__((availability(macos, introduced = 11.0)));
@end

#pragma clang assume_nonnull end
