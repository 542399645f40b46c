// Page notifications on the desktop's notification service (what the page may show and which
// desktop notification stands for which of the page's are shell/policy/page_notifications.hpp):
// what a page's notification is shown as there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/desktop_identity.hpp"
#include "shell/policy/page_notifications.hpp"

namespace nesk {

// The action key the notification service reports for a click on the notification itself.
inline constexpr std::string_view kNotificationDefaultAction = "default";

// Run at document start in every frame. The engine answers Notification.requestPermission()
// "denied" when it is not called from a user gesture, even where the permission is granted;
// a permission already decided is returned as it stands instead, as the web standard says,
// so the web client that asks at start keeps its grant.
std::string settled_notification_permission_script();

// The arguments of the service's Notify call.
struct NotifyRequest {
    std::string app_name;
    std::uint32_t replaces_id = 0;
    std::string app_icon;  // themed icon name
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, ...
    std::string desktop_entry;         // the "desktop-entry" hint: the launcher entry without ".desktop"
    bool suppress_sound = false;       // the "suppress-sound" hint: a silent notification
    std::int32_t expire_timeout = -1;  // the service's default
};

// `body_markup`: the service reads the body as markup (its "body-markup" capability), so the
// page's text is escaped to stay text. `replaces`: the desktop notification it takes the place
// of (the same `tag`), 0 for none. The page's icon is not shown: the service takes a file or a
// themed name, never a web address, so NESK's own icon stands for every notification.
NotifyRequest notify_request(const PageNotification& page, const DesktopIdentity& desktop, bool body_markup,
                             std::uint32_t replaces = 0);

}  // namespace nesk
