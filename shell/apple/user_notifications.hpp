// The web client's notifications in macOS's Notification Center (the UserNotifications
// framework): how a request is named, what the system's authorisation status means for the
// page, and how a notification shows while NESK is in front.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/policy/page_notifications.hpp"

namespace nesk {

// The category every request of NESK's carries: it asks the system to report a dismissal, so
// the page hears "close" when the user dismisses the notification.
inline constexpr std::string_view kNotificationCategory = "nesk-page-notification";

// A request's identifier for the system notification `id`; a request added again under the
// same identifier takes the place of the one shown (a `tag` replacement).
std::string notification_request_identifier(NotificationTable::SystemId id);
// The system notification an identifier names; none for one that is not NESK's.
std::optional<NotificationTable::SystemId> notification_request_id(std::string_view identifier);

// UNAuthorizationStatus's raw value as the core reads it: not determined (0), denied (1),
// authorised (2), provisional (3) and ephemeral (4) authorisations; a status newer than these
// shows nothing.
SystemAuthorization authorization_of_status(long status);

// What a notification shows while NESK is the active application, as a browser's do: a banner
// and an entry in Notification Center, with the sound unless the page made it silent.
struct InFrontPresentation {
    bool banner = true;
    bool list = true;
    bool sound = true;
};
InFrontPresentation presentation_in_front(bool silent);

}  // namespace nesk
