// The page's notifications of one window on the platform's notification service, whichever it
// is: which system notification shows which page notification, what the page hears of each, and
// NESK's page script of the web's Notification API with its permission. An adapter supplies only
// the service (NotificationSystem) and hands its answers back here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/policy/page_notifications.hpp"

namespace nesk {

class NotificationSession;

// What the platform's notification service does for a session. Main thread only.
class NotificationSystem {
public:
    using SystemId = NotificationTable::SystemId;

    virtual ~NotificationSystem() = default;

    // Shows `notification` of `page`, in the place of `replaces` when given. The service's answer
    // comes later, through session()->posted or post_failed.
    virtual void post(const PageKey& page, const PageNotification& notification, std::optional<SystemId> replaces) = 0;
    // Takes back a post that has not reached the service yet; false when there is none.
    virtual bool drop_unsent(const PageKey&) { return false; }
    // Takes back every post that has not reached the service yet.
    virtual std::vector<PageKey> drop_all_unsent() { return {}; }
    virtual void withdraw(SystemId id) = 0;
    // Brings the window forward for a click on the live notification `id`.
    virtual void present(SystemId id) = 0;
    // Asks the user whether NESK may notify; the answer comes through
    // PageScriptNotifications::authorization or asking_failed.
    virtual void ask_user() {}

protected:
    // The session this service answers, while there is one.
    NotificationSession* session() const { return session_; }

private:
    friend class NotificationSession;
    NotificationSession* session_ = nullptr;
};

// What the page hears about one of its notifications.
using PageNotificationEvents = std::function<void(const PageKey& page, PageNotificationEvent event)>;

class NotificationSession {
public:
    using SystemId = NotificationTable::SystemId;

    // `system` outlives the session and answers it alone.
    NotificationSession(NotificationSystem& system, PageNotificationEvents page_events);
    // Withdraws every notification still shown: none outlives its window.
    ~NotificationSession();
    NotificationSession(const NotificationSession&) = delete;
    NotificationSession& operator=(const NotificationSession&) = delete;

    // The page shows `notification`; one of the same tag is replaced, and its page hears "close".
    void show(const PageKey& page, const PageNotification& notification);
    // The page closed its notification.
    void page_closed(const PageKey& page);
    // The page navigated away or reloaded: its notifications go, and it hears "close" for each.
    void document_replaced();
    // NESK quits or the window goes: every notification is withdrawn, the page told nothing.
    void withdraw_all();

    // The service's answers.
    void posted(const PageKey& page, SystemId id);
    void post_failed(const PageKey& page);
    // The user clicked `id`. True when it is a live notification: the window was brought forward,
    // then its page heard "click".
    bool clicked(SystemId id);
    // The user dismissed `id`.
    void dismissed(SystemId id);

private:
    NotificationSystem& system_;
    PageNotificationEvents page_events_;
    NotificationTable table_;
};

// NESK's page script of the web's Notification API (shell/scripts/notification.js) on a session:
// the page's messages, its permission against the system's authorisation, and the scripts that
// tell the page.
class PageScriptNotifications {
public:
    struct Page {
        std::string web_origin;
        std::function<void(const std::string& script)> run_script;       // in the top frame's document
        std::function<void(NotificationPermission)> permission_changed;  // new documents start from it
    };

    // `known`: the authorisation as the system has it from the start, if it asks nothing.
    explicit PageScriptNotifications(NotificationSystem& system,
                                     SystemAuthorization known = SystemAuthorization::Unknown);

    void attach(Page page) { page_ = std::move(page); }
    // The window goes: its notifications are withdrawn and the page hears nothing more.
    void detach();

    // The permission a new document starts from.
    NotificationPermission permission() const { return permission_.permission(); }
    // A text the page script sent on the notification channel.
    void heard(std::string_view text, std::string_view frame_url, bool main_frame);
    // The top frame committed a new document.
    void document_replaced() { session_.document_replaced(); }
    // The system's authorisation as read now, and a question to the user that ended in an error.
    void authorization(SystemAuthorization authorization) { apply(permission_.authorization(authorization)); }
    void asking_failed() { apply(permission_.asking_failed()); }

    NotificationSession& session() { return session_; }

private:
    void apply(NotificationPermissionRequests::Change change);
    void tell_page(const std::string& script);

    NotificationSystem& system_;
    Page page_;
    NotificationPermissionRequests permission_;
    NotificationSession session_;
};

}  // namespace nesk
