// The permission the web client's page sees for notifications: the one value a platform's
// application hands a web view about them.
#pragma once

namespace nesk {

// Notification.permission as the web's Notification API names it: "default" (not decided),
// "granted" or "denied".
enum class NotificationPermission { Default, Granted, Denied };

}  // namespace nesk
