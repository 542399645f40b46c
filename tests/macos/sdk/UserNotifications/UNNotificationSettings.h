// Pages followed:
//   https://developer.apple.com/documentation/usernotifications/unnotificationsettings
//   https://developer.apple.com/documentation/usernotifications/unnotificationsettings/authorizationstatus
//   https://developer.apple.com/documentation/usernotifications/unauthorizationstatus
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

typedef NS_ENUM(NSInteger, UNAuthorizationStatus) {
    UNAuthorizationStatusNotDetermined = 0,
    UNAuthorizationStatusDenied = 1,
    UNAuthorizationStatusAuthorized = 2,
    UNAuthorizationStatusProvisional __attribute__((availability(macos, introduced = 10.14))) = 3,
} __attribute__((availability(macos, introduced = 10.14)));

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationSettings : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly) UNAuthorizationStatus authorizationStatus;
- (instancetype)init __attribute__((unavailable));
@end

#pragma clang assume_nonnull end
