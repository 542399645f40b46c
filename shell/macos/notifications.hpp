// The web client's notifications in macOS's Notification Center (an Objective-C++ header): the
// UserNotifications framework carries out what the core's NotificationSession decides.
#pragma once

#import <AppKit/AppKit.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/app/notification_session.hpp"
#include "shell/apple/user_notifications.hpp"

@class NeskNotificationCenterDelegate;

namespace nesk::macos {

class UserNotifications final : public NotificationSystem, public std::enable_shared_from_this<UserNotifications> {
public:
    // The window whose page makes the notifications.
    struct Page {
        std::string web_origin;
        std::function<void(std::string)> run_script;                     // in the top frame's document
        std::function<void(NotificationPermission)> permission_changed;  // new documents start from it
        std::function<void()> present;                                   // NESK and the window to the front
    };

    // Main thread only.
    UserNotifications() = default;
    ~UserNotifications() override;
    UserNotifications(const UserNotifications&) = delete;
    UserNotifications& operator=(const UserNotifications&) = delete;

    // Becomes the notification center's delegate and reads the user's choice; again each time
    // NESK becomes the active application. Before launching has finished, so that a click that
    // launched NESK reaches it.
    void start();
    void attach(Page page);
    void detach() {
        script_.detach();
        present_ = nullptr;
    }

    // The permission a new document starts from.
    NotificationPermission permission() const { return script_.permission(); }
    // A message of the page script.
    void heard(std::string_view text, std::string_view frame_url, bool main_frame) {
        script_.heard(text, frame_url, main_frame);
    }
    // The top frame committed a new document: the old one's notifications go.
    void document_committed() { script_.document_replaced(); }
    // NESK quits: no notification outlives it.
    void quit() { script_.session().withdraw_all(); }

    // The delegate's entry points (main thread): the user clicked or dismissed a notification.
    void responded(NSString* identifier, NSString* action);

    // Notification Center, as the session's service.
    void post(const PageKey& page, const PageNotification& notification, std::optional<SystemId> replaces) override;
    void withdraw(SystemId id) override;
    void present(SystemId) override;
    void ask_user() override;

private:
    void read_settings();
    // Runs `work` on the main thread with this object, if it still exists then.
    void on_main(std::function<void(UserNotifications&)> work);

    std::function<void()> present_;
    SystemId next_id_ = 0;
    bool available_ = false;  // NESK runs as an application bundle
    NeskNotificationCenterDelegate* delegate_ = nil;
    id active_observer_ = nil;
    PageScriptNotifications script_{*this};  // last: it withdraws through this object as it goes
};

}  // namespace nesk::macos
