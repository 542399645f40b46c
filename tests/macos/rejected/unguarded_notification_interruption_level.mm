// expect: 'setInterruptionLevel:' is only available on macOS 12.0 or newer
// A notification's interruption level, which macOS 12 brought, set without an availability check.
#import <UserNotifications/UserNotifications.h>

void mark_active(UNMutableNotificationContent* content) {
  content.interruptionLevel = UNNotificationInterruptionLevelActive;
}
