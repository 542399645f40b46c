// Pages followed:
//   https://developer.apple.com/documentation/usernotifications/unnotificationrequest
//   https://developer.apple.com/documentation/usernotifications/unnotificationrequest/init(identifier:content:trigger:)
//   https://developer.apple.com/documentation/usernotifications/unnotificationtrigger
//   https://developer.apple.com/documentation/usernotifications/unnotification
//   https://developer.apple.com/documentation/usernotifications/unnotificationresponse
//   https://developer.apple.com/documentation/usernotifications/unnotificationdefaultactionidentifier
//   https://developer.apple.com/documentation/usernotifications/unnotificationdismissactionidentifier
//   https://developer.apple.com/documentation/usernotifications/unnotificationcategory
//   https://developer.apple.com/documentation/usernotifications/unnotificationcategory/init(identifier:actions:intentidentifiers:options:)
//   https://developer.apple.com/documentation/usernotifications/unnotificationcategoryoptions
//   https://developer.apple.com/documentation/usernotifications/unnotificationaction
#pragma once

#import <Foundation/Foundation.h>
#import <UserNotifications/UNNotificationContent.h>

#pragma clang assume_nonnull begin

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationTrigger : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly) BOOL repeats;
- (instancetype)init __attribute__((unavailable));
@end

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationRequest : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) NSString* identifier;
@property(nonatomic, readonly, copy) UNNotificationContent* content;
@property(nonatomic, readonly, copy, nullable) UNNotificationTrigger* trigger;
+ (instancetype)requestWithIdentifier:(NSString*)identifier
                              content:(UNNotificationContent*)content
                              trigger:(nullable UNNotificationTrigger*)trigger;
- (instancetype)init __attribute__((unavailable));
@end

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotification : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) NSDate* date;
@property(nonatomic, readonly, copy) UNNotificationRequest* request;
- (instancetype)init __attribute__((unavailable));
@end

extern NSString* const UNNotificationDefaultActionIdentifier __attribute__((availability(macos, introduced = 10.14)));
extern NSString* const UNNotificationDismissActionIdentifier __attribute__((availability(macos, introduced = 10.14)));

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationResponse : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) UNNotification* notification;
@property(nonatomic, readonly, copy) NSString* actionIdentifier;
- (instancetype)init __attribute__((unavailable));
@end

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationAction : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) NSString* identifier;
@property(nonatomic, readonly, copy) NSString* title;
@end

typedef NS_OPTIONS(NSUInteger, UNNotificationCategoryOptions) {
    UNNotificationCategoryOptionCustomDismissAction = (1 << 0),
    UNNotificationCategoryOptionHiddenPreviewsShowTitle = (1 << 2),
    UNNotificationCategoryOptionHiddenPreviewsShowSubtitle = (1 << 3),
} __attribute__((availability(macos, introduced = 10.14)));

__attribute__((availability(macos, introduced = 10.14)))
@interface UNNotificationCategory : NSObject <NSCopying, NSSecureCoding>
@property(nonatomic, readonly, copy) NSString* identifier;
@property(nonatomic, readonly, copy) NSArray<UNNotificationAction*>* actions;
@property(nonatomic, readonly, copy) NSArray<NSString*>* intentIdentifiers;
@property(nonatomic, readonly) UNNotificationCategoryOptions options;
+ (instancetype)categoryWithIdentifier:(NSString*)identifier
                               actions:(NSArray<UNNotificationAction*>*)actions
                     intentIdentifiers:(NSArray<NSString*>*)intentIdentifiers
                               options:(UNNotificationCategoryOptions)options;
- (instancetype)init __attribute__((unavailable));
@end

#pragma clang assume_nonnull end
