// The web client's notifications in macOS's Notification Center (an Objective-C++ header): the
// UserNotifications framework carries out what shell/policy/page_notifications.hpp decides.
#pragma once

#import <AppKit/AppKit.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/apple/user_notifications.hpp"

@class NeskNotificationCenterDelegate;

namespace nesk::macos {

class UserNotifications : public std::enable_shared_from_this<UserNotifications> {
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
    ~UserNotifications();
    UserNotifications(const UserNotifications&) = delete;
    UserNotifications& operator=(const UserNotifications&) = delete;

    // Becomes the notification center's delegate and reads the user's choice; again each time
    // NESK becomes the active application. Before launching has finished, so that a click that
    // launched NESK reaches it.
    void start();
    void attach(Page page);
    void detach();

    // The permission a new document starts from.
    NotificationPermission permission() const { return permission_.permission(); }
    // A message of the page script.
    void heard(std::string_view text, std::string_view frame_url, bool main_frame);
    // The top frame committed a new document: the old one's notifications go.
    void document_committed() { withdraw_all(); }
    // NESK quits: no notification outlives it.
    void quit() { withdraw_all(); }

    // The delegate's entry points (main thread): the user clicked or dismissed a notification.
    void responded(NSString* identifier, NSString* action);

private:
    void read_settings();
    void authorization(SystemAuthorization authorization);
    void apply(NotificationPermissionRequests::Change change);
    void ask_user();
    void show(const PageKey& page, const PageNotification& notification);
    void added(const PageKey& page, NotificationTable::SystemId system_id, bool failed);
    void withdraw(NotificationTable::SystemId system_id);
    void withdraw_all();
    void tell_page(const std::string& script);
    // Runs `work` on the main thread with this object, if it still exists then.
    void on_main(std::function<void(UserNotifications&)> work);

    Page page_;
    NotificationPermissionRequests permission_;
    NotificationTable table_;
    NotificationTable::SystemId next_id_ = 0;
    bool available_ = false;  // NESK runs as an application bundle
    NeskNotificationCenterDelegate* delegate_ = nil;
    id active_observer_ = nil;
};

}  // namespace nesk::macos
