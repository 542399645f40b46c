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

void UserNotifications::attach(Page page) {
    present_ = std::move(page.present);
    script_.attach({std::move(page.web_origin),
                    [run = std::move(page.run_script)](const std::string& script) {
                        if (run) run(script);
                    },
                    std::move(page.permission_changed)});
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
            on_main([read](UserNotifications& self) { self.script_.authorization(read); });
        }];
}

void UserNotifications::ask_user() {
    if (!available_) {
        script_.authorization(SystemAuthorization::Denied);
        return;
    }
    // The system asks the user once; afterwards it answers with the choice made in System Settings.
    [[UNUserNotificationCenter currentNotificationCenter]
        requestAuthorizationWithOptions:UNAuthorizationOptionAlert | UNAuthorizationOptionSound
                      completionHandler:^(BOOL granted, NSError* _Nullable error) {
                          const bool failed = error != nil && !granted;
                          on_main([granted, failed](UserNotifications& self) {
                              if (failed) {
                                  self.script_.asking_failed();
                                  return;
                              }
                              self.script_.authorization(granted ? SystemAuthorization::Authorized
                                                                 : SystemAuthorization::Denied);
                          });
                      }];
}

void UserNotifications::post(const PageKey& page, const PageNotification& notification,
                             std::optional<SystemId> replaces) {
    if (!available_) return;  // the permission was never granted
    // The same identifier as the one it replaces: the system shows it in that one's place.
    const SystemId system_id = replaces ? *replaces : ++next_id_;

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
             on_main([page, system_id, failed](UserNotifications& self) {
                 if (failed)
                     self.script_.session().post_failed(page);
                 else
                     self.script_.session().posted(page, system_id);
             });
         }];
}

void UserNotifications::responded(NSString* identifier, NSString* action) {
    const auto system_id = notification_request_id(std_string(identifier));
    if (!system_id) return;
    if ([action isEqualToString:UNNotificationDefaultActionIdentifier]) {
        // The window comes forward first, then the page hears the click; a click on one that is
        // no longer live still brings NESK forward.
        if (!script_.session().clicked(*system_id)) present(*system_id);
    } else if ([action isEqualToString:UNNotificationDismissActionIdentifier]) {
        script_.session().dismissed(*system_id);
    }
}

void UserNotifications::withdraw(SystemId system_id) {
    if (!available_) return;
    NSArray<NSString*>* identifiers = @[ ns_string(notification_request_identifier(system_id)) ];
    UNUserNotificationCenter* center = [UNUserNotificationCenter currentNotificationCenter];
    [center removePendingNotificationRequestsWithIdentifiers:identifiers];
    [center removeDeliveredNotificationsWithIdentifiers:identifiers];
}

void UserNotifications::present(SystemId) {
    if (present_) present_();
}

}  // namespace nesk::macos
