// Pages followed:
//   https://developer.apple.com/documentation/usernotifications/unnotificationcontent
//   https://developer.apple.com/documentation/usernotifications/unmutablenotificationcontent
//   https://developer.apple.com/documentation/usernotifications/unnotificationcontent/interruptionlevel
//   https://developer.apple.com/documentation/usernotifications/unnotificationinterruptionlevel
//   https://developer.apple.com/documentation/usernotifications/unnotificationsound
//   https://developer.apple.com/documentation/usernotifications/unnotificationsound/default
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

typedef NS_ENUM(NSUInteger, UNNotificationInterruptionLevel) {
    UNNotificationInterruptionLevelPassive = 0,
    UNNotificationInterruptionLevelActive = 1,
    UNNotificationInterruptionLevelTimeSensitive = 2,
    UNNotificationInterruptionLevelCritical = 3,
} __attribute__((availability(macos, introduced = 12.0)));

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationSound : NSObject <NSCopying, NSSecureCoding>
@property(class, nonatomic, readonly, copy) UNNotificationSound* defaultSound;
- (instancetype)init __attribute__((unavailable));
@end

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationContent : NSObject <NSCopying, NSMutableCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) NSString* title;
@property(nonatomic, readonly, copy) NSString* subtitle;
@property(nonatomic, readonly, copy) NSString* body;
@property(nonatomic, readonly, copy, nullable) UNNotificationSound* sound;
@property(nonatomic, readonly, copy) NSString* threadIdentifier;
@property(nonatomic, readonly, copy) NSString* categoryIdentifier;
@property(nonatomic, readonly, copy) NSDictionary* userInfo;
@property(nonatomic, readonly, assign) UNNotificationInterruptionLevel interruptionLevel
    __attribute__((availability(macos, introduced = 12.0)));
@end

__attribute__((availability(macos, introduced = 10.14)))
@interface UNMutableNotificationContent : UNNotificationContent
@property(nonatomic, copy) NSString* title;
@property(nonatomic, copy) NSString* subtitle;
@property(nonatomic, copy) NSString* body;
@property(nonatomic, copy, nullable) UNNotificationSound* sound;
@property(nonatomic, copy) NSString* threadIdentifier;
@property(nonatomic, copy) NSString* categoryIdentifier;
@property(nonatomic, copy) NSDictionary* userInfo;
@property(nonatomic, assign) UNNotificationInterruptionLevel interruptionLevel
    __attribute__((availability(macos, introduced = 12.0)));
@end

#pragma clang assume_nonnull end
