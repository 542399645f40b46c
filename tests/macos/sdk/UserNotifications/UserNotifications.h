// Stand-in for the UserNotifications framework, limited to the API the macOS adapter uses, for the
// compile check only: the product on a Mac builds against the real SDK. Each header names the
// documentation pages its declarations follow (signatures, nullability, enumeration values,
// availability); no header of Apple's was copied.
#pragma once

#import <Foundation/Foundation.h>

#import <UserNotifications/UNNotificationContent.h>
#import <UserNotifications/UNNotification.h>
#import <UserNotifications/UNNotificationSettings.h>
#import <UserNotifications/UNUserNotificationCenter.h>
