#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/application_port.hpp"

#import <AppKit/AppKit.h>

#include <exception>
#include <string>

#include "bridge/page_scripts.hpp"
#include "shell/fatal.hpp"
#include "shell/input_events.hpp"
#include "shell/launch_settings.hpp"
#include "shell/macos/application_appearance.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/macos/main_loop.hpp"
#include "shell/macos/menu.hpp"
#include "shell/macos/web_view.hpp"
#include "shell/macos/window.hpp"
#include "shell/menu_model.hpp"
#include "shell/user_activity.hpp"
#include "shell/window_attributes.hpp"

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

class Application {
public:
    Application(std::shared_ptr<const AppContext> context, EventLoop& loop, ShellHooks hooks)
        : context_(std::move(context)), loop_(loop), hooks_(std::move(hooks)) {}

    ~Application() { loop_.windows().release_all(); }

    int run() {
        NSApplication* app = [NeskApplication sharedApplication];
        delegate_ = [[NeskApplicationDelegate alloc] initWithApplication:this];
        app.delegate = delegate_;

        hooks_runloop_ = std::make_unique<RunLoopHooks>(loop_);
        loop_.attach({.wake = [] { RunLoopHooks::wake(); }, .stop = [] { RunLoopHooks::stop_application(); }});
        loop_.set_page_event_sink(hooks_.page_events);
        loop_.set_close_listener_query(hooks_.close_listener_registered);
        // One observer for the application: the core tells which windows follow the system.
        theme_observer_ = std::make_unique<SystemThemeObserver>([this] { loop_.system_theme_observed(system_theme()); });
        loop_.set_handler([this](LifecycleEvent& event) {
            if (std::holds_alternative<lifecycle::Ready>(event))
                create_configured_windows(context_->config, [this](const WindowSpec& spec) { create_window(spec); });
        });

        // The menu is built and installed before the run, and stays for the process's life.
        try {
            const MenuModel model = build_default_menu(context_->identity, localized_application_name());
            install_main_menu(build_menu_bar(model), model);
        } catch (const std::exception& e) {
            fail_run(e.what());
        }

        [app run];
        const int status = loop_.finish();
        loop_.windows().release_all();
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
        hooks_runloop_->fire_now();
        loop_.launch_finished();
    }

    // Quit, logout and shutdown: the loop ends here; the system then ends the process.
    void will_terminate() { loop_.finish(); }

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
    void create_window(const WindowSpec& spec) {
        auto window = std::make_unique<Window>(window_attributes(spec), loop_);
        const WindowId id = window->id();
        WebViewHooks web =
            hooks_.web_view_hooks ? hooks_.web_view_hooks(spec, bridge::webkit_ipc_forward_js()) : WebViewHooks{};
        std::unique_ptr<WebViewHost> web_view = create_web_view(window->ns_window(), spec, std::move(web), loop_,
                                                                hooks_.page_events, spec.label, web_origin_of(spec));
        WindowRecord record = window->record();
        loop_.windows().insert(id, std::move(record), std::move(window), std::move(web_view));
    }

    std::shared_ptr<const AppContext> context_;
    EventLoop& loop_;
    ShellHooks hooks_;
    NeskApplicationDelegate* delegate_ = nil;
    std::unique_ptr<RunLoopHooks> hooks_runloop_;
    std::unique_ptr<SystemThemeObserver> theme_observer_;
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
  nesk::macos::guarded("launching", [&] { _application->did_finish_launching(); });
}

- (void)applicationWillTerminate:(NSNotification*)notification {
  nesk::macos::guarded("termination", [&] { _application->will_terminate(); });
}

- (void)application:(NSApplication*)application openURLs:(NSArray<NSURL*>*)urls {
  nesk::macos::guarded("opening URLs", [&] { _application->opened(urls); });
}

- (BOOL)application:(NSApplication*)application willContinueUserActivityWithType:(NSString*)userActivityType {
  return nesk::continues_activity([userActivityType isEqualToString:NSUserActivityTypeBrowsingWeb]);
}

- (BOOL)application:(NSApplication*)application
    continueUserActivity:(NSUserActivity*)userActivity
      restorationHandler:(void (^)(NSArray<id<NSUserActivityRestoring>>* restorableObjects))restorationHandler {
  bool continued = false;
  nesk::macos::guarded("a continued activity", [&] { continued = _application->continue_activity(userActivity); });
  return continued;
}

- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  bool answer = false;
  nesk::macos::guarded("a Dock click", [&] { answer = _application->reopen(flag); });
  return answer;
}

- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
  return YES;
}

@end

namespace nesk {

std::string_view platform_os_name() { return "macos"; }

int run_application(std::shared_ptr<const AppContext> context, EventLoop& loop, ShellHooks hooks) {
    assert_main_thread("The application");
    macos::Application app(std::move(context), loop, std::move(hooks));
    return app.run();
}

}  // namespace nesk
