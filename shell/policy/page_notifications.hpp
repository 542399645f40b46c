// The web client's notifications, as both platforms show them: which pages may notify, the
// permission they see, which system notification stands for which of the page's, `tag`
// replacement, what a click, the page's close() and a page that goes do, and the page script
// that gives the web's Notification API to an engine that has none that works.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/notification_permission.hpp"
#include "shell/policy/page_message_channel.hpp"

namespace nesk {

// The page-message channel of the notification page script, apart from the bridge's "ipc": its
// texts are no bridge requests and never meet the access tables.
inline constexpr PageMessageChannel kNotificationChannel{"notification", "__nesk_notification__"};

// Only the top frame of a document of the web client's origin may notify: no other origin, and
// no frame inside the web client's page, whatever its origin.
bool may_notify(std::string_view frame_url, bool main_frame, std::string_view web_origin);

// The origins an engine with a Notification API of its own grants from the first page load on,
// without asking: the web client's own origin, as an installed application's own page would.
std::vector<std::string> notification_origins_granted_at_start(std::string_view web_origin);

// What the system's notification service says of NESK's notifications.
enum class SystemAuthorization {
    Unknown,        // not read yet
    NotDetermined,  // the user has not been asked
    Denied,
    Authorized,  // provisional and ephemeral authorisations included
};

// The permission the page sees: the user's choice once there is one, "default" before.
NotificationPermission page_permission(SystemAuthorization authorization);
// "default", "granted", "denied".
std::string_view permission_text(NotificationPermission permission);

// What the page asked to show.
struct PageNotification {
    std::string title;
    std::string body;
    std::string tag;   // empty: none
    std::string icon;  // the resolved URL, or empty
    bool silent = false;
};

// A page notification: the document that made it (empty on an engine's own API, whose
// notifications carry ids unique in the run) and its number there.
struct PageKey {
    std::string document;
    std::uint64_t number = 0;
    bool operator==(const PageKey&) const = default;
    bool operator<(const PageKey& other) const {
        return document != other.document ? document < other.document : number < other.number;
    }
};

// Which system notification shows which page notification, across a system call that answers
// later (Linux's Notify); a system whose identifiers NESK chooses answers at once.
class NotificationTable {
public:
    using SystemId = std::uint64_t;

    // What showing a notification takes the place of.
    struct Shown {
        // An earlier notification of the same tag, which the page gets "close" for; it is no
        // longer tracked.
        std::optional<PageKey> replaced;
        // The system notification of that one, to be replaced by the new one in place: absent
        // when it had none yet (it is then withdrawn once the system names it).
        std::optional<SystemId> replaces;
    };

    // The page showed `page` with `tag` (empty: none); the system is asked to show it.
    Shown shown(const PageKey& page, std::string_view tag);
    // The system shows `page` as `system`. True when the page let go of it meanwhile: it is to
    // be withdrawn at once.
    bool delivered(const PageKey& page, SystemId system);
    // The system could not show `page`.
    void failed(const PageKey& page);
    // The page closed its notification: the system notification to withdraw, when there is one.
    std::optional<SystemId> page_closed(const PageKey& page);
    // The user clicked `system`: the page notification to deliver "click" to, after the window
    // has come forward. Absent for a notification that is not a live one of ours.
    std::optional<PageKey> clicked(SystemId system) const;
    // The system closed `system` (the user dismissed it): the page notification to deliver
    // "close" to.
    std::optional<PageKey> system_closed(SystemId system);
    // Whether the live notification shown as `system` is silent.
    bool silent(SystemId system) const;
    void set_silent(const PageKey& page, bool silent);

    // The page navigated away or reloaded, or NESK quits: every notification it showed goes.
    struct Withdrawal {
        std::vector<SystemId> system;  // to withdraw from the system
        std::vector<PageKey> page;     // to close in the page
    };
    Withdrawal withdraw_all();

private:
    struct Entry {
        std::string tag;
        std::optional<SystemId> system;  // absent until the system names it
        bool withdrawn = false;          // the page let go before the system named it
        bool silent = false;
    };
    std::map<PageKey, Entry> entries_;
};

// The page's Notification.requestPermission() against the system's authorisation: the system
// is asked at most once at a time, and only while the user has not decided.
class NotificationPermissionRequests {
public:
    // What to do about a request of the page.
    enum class Step {
        Answer,     // answer the page now with the permission it has
        AskSystem,  // ask the user through the system; the answer comes through authorization()
        Wait,       // the answer comes with a later authorization()
    };
    Step requested();

    // The system's authorisation as read now (at start, after asking, when NESK comes to the
    // front).
    struct Change {
        bool permission_changed = false;  // the page is to be told its new permission
        bool answer_waiting = false;      // the page's waiting requests are answered with it
        bool ask_system = false;          // a request waited for the first reading: ask now
    };
    Change authorization(SystemAuthorization authorization);
    // Asking the system ended without an answer it could give (an error).
    Change asking_failed();

    NotificationPermission permission() const { return page_permission(authorization_); }
    SystemAuthorization authorization() const { return authorization_; }

private:
    SystemAuthorization authorization_ = SystemAuthorization::Unknown;
    bool waiting_ = false;  // a page request waits for an answer
    bool asking_ = false;   // the system is asking the user
};

// The page script, run at document start in the top frame: the web's Notification API for
// documents of `web_origin`, in place of any the engine defines (an adapter injects it only where
// the engine's own does not work or is switched off), sending its messages with `send_js`
// (relayed_send_js or webkit_send_js of kNotificationChannel) and starting from `permission`.
// None when `web_origin` names no origin.
std::optional<std::string> notification_script(std::string_view web_origin, std::string_view send_js,
                                               NotificationPermission permission);

// A message of the page script.
struct NotificationMessage {
    enum class Kind { Show, Close, RequestPermission };
    Kind kind = Kind::Show;
    PageKey page;                   // of Show and Close
    PageNotification notification;  // of Show
};
// None for a text the page script never sends.
std::optional<NotificationMessage> parse_notification_message(std::string_view text);

// What the page hears about one of its notifications.
enum class PageNotificationEvent { Show, Click, Close, Error };

// What the shell does with one text the page script sent on the notification channel from
// `frame_url` (`main_frame`: the window's top frame): the decisions both adapters share, so an
// adapter only carries the step out.
struct NotificationStep {
    enum class Kind {
        Nothing,    // not the web client's top frame, a text the script never sends, or a request
                    // that waits for the system's answer
        Show,       // show `notification` for the page's `page`
        Close,      // the page closed `page`: withdraw it
        TellPage,   // run `script` in the top frame
        AskSystem,  // ask the user through the system (NotificationPermissionRequests::authorization
                    // brings the answer)
    };
    Kind kind = Kind::Nothing;
    PageKey page;
    PageNotification notification;
    std::string script;
};
NotificationStep notification_step(std::string_view text, std::string_view frame_url, bool main_frame,
                                   std::string_view web_origin, NotificationPermissionRequests& permission);
// The script, run in the top frame, that fires `event` on the notification `page`; a document
// other than the one that made it ignores it.
std::string notification_event_script(const PageKey& page, PageNotificationEvent event);
// The script that tells the page its permission, and with `answer` resolves its waiting
// requestPermission() calls with it.
std::string notification_permission_script(NotificationPermission permission, bool answer);

}  // namespace nesk
