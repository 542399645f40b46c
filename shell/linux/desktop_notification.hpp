// Page notifications on the desktop's notification service: what a page's notification is
// shown as, which origins may show them, and which page notification a desktop one stands for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/desktop_identity.hpp"

namespace nesk {

// The action key the notification service reports for a click on the notification itself.
inline constexpr std::string_view kNotificationDefaultAction = "default";

// Origins that hold the notification permission from the first page load on, without being
// asked: the web client's own origin, as an installed application's own page would. A page
// that asks anyway is answered by grant_permission, by the same rule.
std::vector<std::string> notification_origins_granted_at_start(std::string_view web_origin);

// A notification is shown only while the main frame shows the web client's origin.
bool may_show_notification(std::string_view page_url, std::string_view web_origin);

// Run at document start in every frame. The engine answers Notification.requestPermission()
// "denied" when it is not called from a user gesture, even where the permission is granted;
// a permission already decided is returned as it stands instead, as the web standard says,
// so the web client that asks at start keeps its grant.
std::string settled_notification_permission_script();

struct PageNotification {
    std::string title;
    std::string body;
};

// The arguments of the service's Notify call.
struct NotifyRequest {
    std::string app_name;
    std::uint32_t replaces_id = 0;
    std::string app_icon;  // themed icon name
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, ...
    std::string desktop_entry;         // the "desktop-entry" hint: the launcher entry without ".desktop"
    std::int32_t expire_timeout = -1;  // the service's default
};

// `body_markup`: the service reads the body as markup (its "body-markup" capability), so the
// page's text is escaped to stay text.
NotifyRequest notify_request(const PageNotification& page, const DesktopIdentity& desktop, bool body_markup);

// Which desktop notification shows which page notification, across the asynchronous Notify.
class NotificationTracker {
public:
    using PageId = std::uint64_t;
    using DesktopId = std::uint32_t;

    // The page showed a notification; Notify has been sent.
    void shown(PageId page);
    // The service answered Notify with `desktop`. True when the page withdrew the notification
    // meanwhile: it is to be closed on the desktop at once.
    bool delivered(PageId page, DesktopId desktop);
    // Notify failed: the page notification has no desktop counterpart.
    void failed(PageId page);
    // The page closed its notification: the desktop notification to withdraw, when there is one.
    std::optional<DesktopId> page_closed(PageId page);
    // The user chose `action` on a desktop notification: the page notification to deliver
    // "click" to. Absent for another action or a notification that is not ours.
    std::optional<PageId> action_invoked(DesktopId desktop, std::string_view action) const;
    // The service closed a desktop notification: the page notification to deliver "close" to.
    std::optional<PageId> desktop_closed(DesktopId desktop);

    // The page navigated away or reloaded: every notification it showed goes.
    struct Withdrawal {
        std::vector<DesktopId> desktop;  // to close on the desktop
        std::vector<PageId> page;        // to close in the engine
    };
    Withdrawal page_replaced();

private:
    struct Entry {
        std::optional<DesktopId> desktop;  // absent until Notify answers
        bool withdrawn = false;            // the page let go before Notify answered
    };
    std::map<PageId, Entry> entries_;
};

}  // namespace nesk
