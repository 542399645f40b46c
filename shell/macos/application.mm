#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/app/application_entry.hpp"

#import <AppKit/AppKit.h>

#include <exception>
#include <string>

#include "shell/app/application_core.hpp"
#include "shell/apple/dock_badge.hpp"
#include "shell/app/fatal.hpp"
#include "shell/apple/input_events.hpp"
#include "shell/apple/launch_settings.hpp"
#include "shell/macos/application_appearance.hpp"
#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/macos/main_loop.hpp"
#include "shell/macos/menu.hpp"
#include "shell/macos/notifications.hpp"
#include "shell/macos/web_view.hpp"
#include "shell/macos/window.hpp"
#include "shell/app/menu_model.hpp"
#include "shell/apple/user_activity.hpp"
#include "shell/app/window_attributes.hpp"

namespace nesk::macos {
class Application;
}

// The shared application object. Key-ups with Command held go straight to the key window, so
// the page sees them; every other event takes the normal way.
@interface NeskApplication : NSApplication
@end

@implementation NeskApplication

- (void)sendEvent:(NSEvent*)event {
    const nesk::InputEventKind kind = event.type == NSEventTypeKeyUp     ? nesk::InputEventKind::KeyUp
                                      : event.type == NSEventTypeKeyDown ? nesk::InputEventKind::KeyDown
                                                                         : nesk::InputEventKind::Other;
    NSWindow* key_window = self.keyWindow;
    if (key_window && nesk::goes_straight_to_key_window(kind, event.modifierFlags)) {
        [key_window sendEvent:event];
        return;
    }
    [super sendEvent:event];
}

@end

// The application's delegate: launch, termination, URLs and activities handed to the
// application, and Dock clicks. It implements nothing the system consults before terminating or
// after the last window closed, so the system's defaults apply to both.
@interface NeskApplicationDelegate : NSResponder <NSApplicationDelegate>
- (instancetype)initWithApplication:(nesk::macos::Application*)application;
@end

namespace nesk::macos {

class Application final : private ApplicationPlatform {
public:
    Application(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks)
        : context_(context), loop_(loop), core_(std::move(context), loop, std::move(hooks), *this) {}

    int run() {
        NSApplication* app = [NeskApplication sharedApplication];
        delegate_ = [[NeskApplicationDelegate alloc] initWithApplication:this];
        app.delegate = delegate_;
        // One observer for the application: the core tells which windows follow the system.
        theme_observer_ =
            std::make_unique<SystemThemeObserver>([this] { loop_.system_theme_observed(system_theme()); });
        // The menu is built and installed before the run, and stays for the process's life.
        try {
            const MenuModel model = build_default_menu(context_->identity, localized_application_name());
            install_main_menu(build_menu_bar(model), model);
        } catch (const std::exception& e) {
            fail_run(e.what());
        }
        // The notification center's delegate is set before launching ends.
        notifications_->start();
        const int status = core_.run();
        notifications_->quit();
        return status;
    }

    void did_finish_launching() {
        assert_main_thread("Launch completion");
        constexpr LaunchSettings settings = kLaunchSettings;
        NSApplication* app = NSApp;
        [app setActivationPolicy:settings.regular_application ? NSApplicationActivationPolicyRegular
                                                              : NSApplicationActivationPolicyAccessory];
        for (WindowId window_id : loop_.windows().ids()) {
            // Every native window in the store is this adapter's.
            auto* window = static_cast<Window*>(loop_.windows().native_window(window_id));
            if (window && window->visible()) [window->ns_window() makeKeyAndOrderFront:nil];
        }
        if (settings.activate_ignoring_other_apps) activate_application();
        run_loop_driver_->fire_now();
        loop_.launch_finished();
    }

    // Quit, logout and shutdown: the loop ends here; the system then ends the process.
    void will_terminate() {
        loop_.finish();
        core_.quitting();
        notifications_->quit();
    }

    void opened(NSArray<NSURL*>* urls) {
        std::vector<std::string> texts;
        for (NSURL* url in urls) texts.push_back(std_string(url.absoluteString));
        loop_.opened(texts);
    }

    bool continue_activity(NSUserActivity* activity) {
        const bool browsing = [activity.activityType isEqualToString:NSUserActivityTypeBrowsingWeb];
        auto url = activity_url_to_open(browsing, optional_string(activity.webpageURL.absoluteString));
        if (!url) return false;
        loop_.opened({*url});
        return true;
    }

    bool reopen(bool has_visible_windows) { return loop_.reopen(has_visible_windows); }

private:
    EventLoop::RunLoopControl attach_run_loop() override {
        run_loop_driver_ = std::make_unique<RunLoopDriver>(loop_);
        return {.wake = [] { RunLoopDriver::wake(); }, .stop = [] { RunLoopDriver::stop_application(); }};
    }

    void run_until_stopped() override { [NSApp run]; }

    // The window shows itself when built; its one menu bar is the application's.
    NewNativeWindow create_native_window(const WindowSpec&, const WindowAttributes& attributes) override {
        auto window = std::make_unique<Window>(attributes, loop_);
        const WindowId id = window->id();
        return {id, std::move(window)};
    }

    void install_window_menu(NativeWindow&, WindowId) override {}

    void show_before_content(NativeWindow&) override {}

    // The page posts to WebKit's "ipc" script-message handler itself.
    std::optional<std::string> ipc_forward_js() const override { return std::nullopt; }

    std::unique_ptr<WebViewHandle> create_web_view(NativeWindow& native, const WindowSpec& spec, WebViewSetup setup,
                                                   const PageEventSink& page_events,
                                                   std::string_view web_origin) override {
        auto& window = static_cast<Window&>(native);
        offer_notifications(setup, window.id(), web_origin);
        return macos::create_web_view(window.ns_window(), spec, std::move(setup), loop_, page_events, spec.label,
                                      web_origin);
    }

    // The web's Notification API through Notification Center; the window and its web view are
    // looked up each time, so nothing outlives them.
    void offer_notifications(WebViewSetup& setup, WindowId window_id, std::string_view web_origin) {
        setup.notification_permission = notifications_->permission();
        setup.notification_message = [this](std::string_view text, std::string_view frame_url, bool main_frame) {
            notifications_->heard(text, frame_url, main_frame);
        };
        setup.document_committed = [this] { notifications_->document_committed(); };
        UserNotifications::Page page;
        page.web_origin = std::string(web_origin);
        page.run_script = [this, window_id](std::string script) {
            if (WebViewHandle* view = loop_.windows().web_view(window_id)) view->evaluate_script(std::move(script));
        };
        page.permission_changed = [this, window_id](NotificationPermission permission) {
            // Every web view in the store is this adapter's.
            if (auto* view = static_cast<NativeWebView*>(loop_.windows().web_view(window_id)))
                view->notification_permission_changed(permission);
        };
        page.present = [this, window_id] {
            activate_application();
            if (auto* window = static_cast<Window*>(loop_.windows().native_window(window_id)))
                [window->ns_window() makeKeyAndOrderFront:nil];
        };
        notifications_->attach(std::move(page));
    }

    WindowRecord window_record(const NativeWindow& native, const WindowSpec&) const override {
        return static_cast<const Window&>(native).record();
    }

    // The application's badge is the Dock tile's label.
    void show_badge(AppBadge badge) override {
        const std::optional<std::string> label = dock_badge_label(badge);
        NSApp.dockTile.badgeLabel = label ? ns_string(*label) : nil;
    }

    std::shared_ptr<const AppContext> context_;
    EventLoop& loop_;
    std::shared_ptr<UserNotifications> notifications_ = std::make_shared<UserNotifications>();
    NeskApplicationDelegate* delegate_ = nil;
    // Released in the reverse of this order: the windows (through the core) first.
    std::unique_ptr<RunLoopDriver> run_loop_driver_;
    std::unique_ptr<SystemThemeObserver> theme_observer_;
    ApplicationCore core_;
};

}  // namespace nesk::macos

@implementation NeskApplicationDelegate {
    nesk::macos::Application* _application;
}

- (instancetype)initWithApplication:(nesk::macos::Application*)application {
    if ((self = [super init])) _application = application;
    return self;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    nesk::from_toolkit([&] { _application->did_finish_launching(); });
}

- (void)applicationWillTerminate:(NSNotification*)notification {
    nesk::from_toolkit([&] { _application->will_terminate(); });
}

- (void)application:(NSApplication*)application openURLs:(NSArray<NSURL*>*)urls {
    nesk::from_toolkit([&] { _application->opened(urls); });
}

- (BOOL)application:(NSApplication*)application willContinueUserActivityWithType:(NSString*)userActivityType {
    // Only web browsing is offered to continue (activity_url_to_open then decides what opens).
    return [userActivityType isEqualToString:NSUserActivityTypeBrowsingWeb];
}

- (BOOL)application:(NSApplication*)application
    continueUserActivity:(NSUserActivity*)userActivity
      restorationHandler:(void (^)(NSArray<id<NSUserActivityRestoring>>* restorableObjects))restorationHandler {
    bool continued = false;
    nesk::from_toolkit([&] { continued = _application->continue_activity(userActivity); });
    return continued;
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
    bool answer = false;
    nesk::from_toolkit([&] { answer = _application->reopen(flag); });
    return answer;
}

- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
    return YES;
}

@end

namespace nesk {

std::string_view platform_os_name() { return "macos"; }

int run_application(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks) {
    assert_main_thread("The application");
    macos::Application app(std::move(context), loop, std::move(hooks));
    return app.run();
}

}  // namespace nesk
