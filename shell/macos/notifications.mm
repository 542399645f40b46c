#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/notifications.hpp"

#import <UserNotifications/UserNotifications.h>

#include <utility>

#include "shell/app/fatal.hpp"
#include "shell/apple/user_notifications.hpp"
#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"

// The notification center's delegate: banners while NESK is in front, and the user's click or
// dismissal handed to the main thread. The center holds it weakly; UserNotifications owns it.
@interface NeskNotificationCenterDelegate : NSObject <UNUserNotificationCenterDelegate>
- (instancetype)initWithNotifications:(std::weak_ptr<nesk::macos::UserNotifications>)notifications;
@end

@implementation NeskNotificationCenterDelegate {
    std::weak_ptr<nesk::macos::UserNotifications> _notifications;
}

- (instancetype)initWithNotifications:(std::weak_ptr<nesk::macos::UserNotifications>)notifications {
    if ((self = [super init])) _notifications = std::move(notifications);
    return self;
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
       willPresentNotification:(UNNotification*)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions options))completionHandler {
    // A request made silent carries no sound; the content tells it on any thread.
    const nesk::InFrontPresentation p =
        nesk::from_toolkit([&] { return nesk::presentation_in_front(notification.request.content.sound == nil); });
    UNNotificationPresentationOptions options = 0;
    if (p.banner) options |= UNNotificationPresentationOptionBanner;
    if (p.list) options |= UNNotificationPresentationOptionList;
    if (p.sound) options |= UNNotificationPresentationOptionSound;
    completionHandler(options);
}

- (void)userNotificationCenter:(UNUserNotificationCenter*)center
    didReceiveNotificationResponse:(UNNotificationResponse*)response
             withCompletionHandler:(void (^)(void))completionHandler {
    NSString* identifier = response.notification.request.identifier;
    NSString* action = response.actionIdentifier;
    std::weak_ptr<nesk::macos::UserNotifications> weak = _notifications;
    void (^respond)(void) = ^{
        if (auto notifications = weak.lock()) {
            nesk::from_toolkit([&] { notifications->responded(identifier, action); });
        }
        completionHandler();
    };
    if (nesk::on_main_thread())
        respond();
    else
        [[NSOperationQueue mainQueue] addOperationWithBlock:respond];
}

@end

namespace nesk::macos {

UserNotifications::~UserNotifications() {
    if (active_observer_) [[NSNotificationCenter defaultCenter] removeObserver:active_observer_];
    if (!available_) return;
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    if (center.delegate == delegate_) center.delegate = nil;
}

void UserNotifications::start() {
    assert_main_thread("show notifications");
    // The framework serves application bundles only (it raises for a bare program): without
    // one, the page is told "denied" when it asks, and nothing is shown.
    available_ = [NSBundle mainBundle].bundleIdentifier != nil;
    if (!available_) return;
    delegate_ = [[NeskNotificationCenterDelegate alloc] initWithNotifications:weak_from_this()];
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    center.delegate = delegate_;
    UNNotificationCategory* category =
        [UNNotificationCategory categoryWithIdentifier:ns_string(kNotificationCategory)
                                               actions:@[]
                                     intentIdentifiers:@[]
                                               options:UNNotificationCategoryOptionCustomDismissAction];
    [center setNotificationCategories:[NSSet setWithObject:category]];
    // The user may have changed NESK's notifications in System Settings meanwhile.
    std::weak_ptr<UserNotifications> weak = weak_from_this();
    active_observer_ =
        [[NSNotificationCenter defaultCenter] addObserverForName:NSApplicationDidBecomeActiveNotification
                                                          object:nil
                                                           queue:[NSOperationQueue mainQueue]
                                                      usingBlock:^(NSNotification*) {
                                                          if (auto self = weak.lock())
                                                              from_toolkit([&] { self->read_settings(); });
                                                      }];
    read_settings();
}

void UserNotifications::attach(Page page) { page_ = std::move(page); }

void UserNotifications::detach() {
    withdraw_all();
    page_ = Page{};
}

void UserNotifications::on_main(std::function<void(UserNotifications&)> work) {
    std::weak_ptr<UserNotifications> weak = weak_from_this();
    [[NSOperationQueue mainQueue] addOperationWithBlock:^{
        if (auto self = weak.lock()) from_toolkit([&] { work(*self); });
    }];
}

void UserNotifications::read_settings() {
    if (!available_) return;
    // Answered on a queue of the framework's own.
    [[UNUserNotificationCenter currentNotificationCenter]
        getNotificationSettingsWithCompletionHandler:^(UNNotificationSettings* settings) {
            const SystemAuthorization read = authorization_of_status(static_cast<long>(settings.authorizationStatus));
            on_main([read](UserNotifications& self) { self.authorization(read); });
        }];
}

void UserNotifications::authorization(SystemAuthorization authorization) {
    apply(permission_.authorization(authorization));
}

void UserNotifications::apply(NotificationPermissionRequests::Change change) {
    const NotificationPermission now = permission_.permission();
    if (change.permission_changed && page_.permission_changed) page_.permission_changed(now);
    if (change.permission_changed || change.answer_waiting)
        tell_page(notification_permission_script(now, change.answer_waiting));
    if (change.ask_system) ask_user();
}

void UserNotifications::ask_user() {
    if (!available_) {
        authorization(SystemAuthorization::Denied);
        return;
    }
    // The system asks the user once; afterwards it answers with the choice made in System Settings.
    [[UNUserNotificationCenter currentNotificationCenter]
        requestAuthorizationWithOptions:UNAuthorizationOptionAlert | UNAuthorizationOptionSound
                      completionHandler:^(BOOL granted, NSError* _Nullable error) {
                          const bool failed = error != nil && !granted;
                          on_main([granted, failed](UserNotifications& self) {
                              if (failed) {
                                  self.apply(self.permission_.asking_failed());
                                  return;
                              }
                              self.authorization(granted ? SystemAuthorization::Authorized
                                                         : SystemAuthorization::Denied);
                          });
                      }];
}

void UserNotifications::heard(std::string_view text, std::string_view frame_url, bool main_frame) {
    NotificationStep step = notification_step(text, frame_url, main_frame, page_.web_origin, permission_);
    switch (step.kind) {
        case NotificationStep::Kind::Show: show(step.page, step.notification); return;
        case NotificationStep::Kind::Close:
            if (auto system_id = table_.page_closed(step.page)) withdraw(*system_id);
            return;
        case NotificationStep::Kind::TellPage: tell_page(step.script); return;
        case NotificationStep::Kind::AskSystem: ask_user(); return;
        case NotificationStep::Kind::Nothing: return;
    }
}

void UserNotifications::show(const PageKey& page, const PageNotification& notification) {
    if (!available_) return;  // the permission was never granted
    const NotificationTable::Shown shown = table_.shown(page, notification.tag);
    table_.set_silent(page, notification.silent);
    if (shown.replaced) tell_page(notification_event_script(*shown.replaced, PageNotificationEvent::Close));
    // The same identifier as the one it replaces: the system shows it in that one's place.
    const NotificationTable::SystemId system_id = shown.replaces ? *shown.replaces : ++next_id_;

    UNMutableNotificationContent* content = [[UNMutableNotificationContent alloc] init];
    content.title = ns_string(notification.title);
    content.body = ns_string(notification.body);
    content.sound = notification.silent ? nil : [UNNotificationSound defaultSound];
    content.categoryIdentifier = ns_string(kNotificationCategory);
    // The page's icon is not attached: the system takes only a local file, and NESK's own icon
    // stands for the application.
    UNNotificationRequest* request =
        [UNNotificationRequest requestWithIdentifier:ns_string(notification_request_identifier(system_id))
                                             content:content
                                             trigger:nil];
    [[UNUserNotificationCenter currentNotificationCenter]
        addNotificationRequest:request
         withCompletionHandler:^(NSError* _Nullable error) {
             const bool failed = error != nil;
             on_main([page, system_id, failed](UserNotifications& self) { self.added(page, system_id, failed); });
         }];
}

void UserNotifications::added(const PageKey& page, NotificationTable::SystemId system_id, bool failed) {
    if (failed) {
        table_.failed(page);
        tell_page(notification_event_script(page, PageNotificationEvent::Error));
        return;
    }
    if (table_.delivered(page, system_id)) {
        withdraw(system_id);
        return;
    }
    tell_page(notification_event_script(page, PageNotificationEvent::Show));
}

void UserNotifications::responded(NSString* identifier, NSString* action) {
    const auto system_id = notification_request_id(std_string(identifier));
    if (!system_id) return;
    if ([action isEqualToString:UNNotificationDefaultActionIdentifier]) {
        const auto page = table_.clicked(*system_id);
        // The window comes forward first, then the page hears the click.
        if (page_.present) page_.present();
        if (page) tell_page(notification_event_script(*page, PageNotificationEvent::Click));
    } else if ([action isEqualToString:UNNotificationDismissActionIdentifier]) {
        if (auto page = table_.system_closed(*system_id))
            tell_page(notification_event_script(*page, PageNotificationEvent::Close));
    }
}

void UserNotifications::withdraw(NotificationTable::SystemId system_id) {
    if (!available_) return;
    NSArray<NSString*>* identifiers = @[ ns_string(notification_request_identifier(system_id)) ];
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    [center removePendingNotificationRequestsWithIdentifiers:identifiers];
    [center removeDeliveredNotificationsWithIdentifiers:identifiers];
}

void UserNotifications::withdraw_all() {
    for (NotificationTable::SystemId system_id : table_.withdraw_all().system) withdraw(system_id);
}

void UserNotifications::tell_page(const std::string& script) {
    if (page_.run_script) page_.run_script(script);
}

}  // namespace nesk::macos
