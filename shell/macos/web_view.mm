#if !__has_feature(objc_arc)
#error "The macOS adapter is built with ARC (-fobjc-arc)"
#endif

#include "shell/macos/web_view.hpp"

#import <WebKit/WebKit.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/policy/app_badge.hpp"
#include "shell/policy/page_notifications.hpp"
#include "shell/apple/background_throttling.hpp"
#include "shell/macos/content_views.hpp"
#include "shell/app/toolkit_entry.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/macos/scheme_tasks.hpp"
#include "shell/apple/media_capture.hpp"
#include "shell/policy/navigation_policy.hpp"
#include "shell/policy/pending_script_queue.hpp"
#include "shell/policy/web_view_settings.hpp"
#include "shell/policy/web_view_ui_policy.hpp"

namespace nesk::macos {
class Host;
}

// What each of the web view's delegates starts from: a weak reference to its host. The engine
// may still call a delegate after the host has gone; then the delegate finds no host and answers
// on its own. A callback that found its host keeps it alive until it returns.
@interface NeskHostDelegate : NSObject {
@protected
    std::weak_ptr<nesk::macos::Host> _host;
}
- (instancetype)initWithHost:(std::weak_ptr<nesk::macos::Host>)host;
@end

@interface NeskNavigationDelegate : NeskHostDelegate <WKNavigationDelegate>
@end

@interface NeskPageUIDelegate : NeskHostDelegate <WKUIDelegate>
@end

// Receives the page's "ipc", badge and notification messages with the frame that really posted them.
@interface NeskScriptMessageHandler : NeskHostDelegate <WKScriptMessageHandler>
@end

namespace nesk::macos {
namespace {

constexpr NSAutoresizingMaskOptions kFillParent = NSViewWidthSizable | NSViewHeightSizable;

NSString* const kIpcChannel = @"ipc";
NSString* badge_channel() { return @(kAppBadgeChannel.name); }
NSString* notification_channel() { return @(kNotificationChannel.name); }

WKWebsiteDataStore* data_store_for(const WindowSpec& spec) {
    const DataStoreChoice choice = choose_data_store(spec);
    switch (choice.kind) {
        case DataStoreChoice::Kind::NonPersistent: return [WKWebsiteDataStore nonPersistentDataStore];
        case DataStoreChoice::Kind::Identified:
            if (@available(macOS 14.0, *)) {
                if (choice.identifier) {
                    uuid_t bytes;
                    std::copy(choice.identifier->begin(), choice.identifier->end(), bytes);
                    NSUUID* identifier = [[NSUUID alloc] initWithUUIDBytes:bytes];
                    // Documented to raise for an identifier it does not accept: the window then
                    // fails to build, reported as any web view that cannot be made is.
                    @try {
                        return [WKWebsiteDataStore dataStoreForIdentifier:identifier];
                    } @catch (NSException*) {
                        throw std::runtime_error("Couldn't create the web view's data store");
                    }
                }
            }
            return [WKWebsiteDataStore defaultDataStore];
        case DataStoreChoice::Kind::Persistent: break;
    }
    return [WKWebsiteDataStore defaultDataStore];
}

// addScriptMessageHandler:name: raises for a name the controller already has. The controller is
// new and its two names (the bridge's channel, the badge's) differ, so a raise means WebKit
// refused the handler: the window then fails to build, as a web view that cannot be made does.
void add_message_handler(WKUserContentController* content, id<WKScriptMessageHandler> handler, NSString* name) {
    @try {
        [content addScriptMessageHandler:handler name:name];
    } @catch (NSException*) {
        throw std::runtime_error("Couldn't add the web view's message handler");
    }
}

NSColor* ns_color(const Color& c) {
    return [NSColor colorWithSRGBRed:c.r / 255.0 green:c.g / 255.0 blue:c.b / 255.0 alpha:c.a / 255.0];
}

}  // namespace

// The web view and what its delegates reach. Shared: the window store owns it through a
// HostHandle, and each delegate or view callback holds it only while it runs.
class Host final : public std::enable_shared_from_this<Host> {
public:
    Host(EventLoop& loop, PageEventSink page_events, std::string_view window_label, std::string_view web_origin)
        : loop_(loop),
          page_events_(std::move(page_events)),
          window_label_(window_label),
          web_origin_(web_origin),
          pending_([this](const std::string& script) { run_script(script); }) {}

    ~Host() { release(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Builds the web view as the whole content of `window` and starts loading the spec's URL.
    void build(NSWindow* window, const WindowSpec& spec, WebViewHooks hooks);
    // Detaches the web view from its window and its delegates; the engine may still call them.
    void release();

    NSView* view() const { return web_view_; }

    void evaluate_script(std::string script) {
        assert_main_thread("evaluate a script in the web view");
        pending_.evaluate(std::move(script));
    }

    void reload() {
        assert_main_thread("reload the web view");
        [web_view_ reload];
    }

    std::optional<std::string> current_url() const { return optional_string(web_view_.URL.absoluteString); }

    // Delegate entry points (main thread).
    void navigation_committed(NSString* url) {
        committed_url_ = std_string(url);
        if (document_committed_) document_committed_();
        pending_.navigation_committed(committed_url_);
    }

    void notification_message(NSString* text, NSString* frame_url, bool main_frame) {
        if (notification_message_) notification_message_(std_string(text), std_string(frame_url), main_frame);
    }

    // The scripts of new documents are set again, the notification script rendered anew.
    void notification_permission_changed(NotificationPermission permission) {
        if (!notification_message_ || !web_view_) return;
        auto source = notification_script(web_origin_, webkit_send_js(kNotificationChannel), permission);
        if (!source) return;
        notification_script_ = [[WKUserScript alloc] initWithSource:ns_string(*source)
                                                      injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                                   forMainFrameOnly:YES];
        WKUserContentController* content = web_view_.configuration.userContentController;
        [content removeAllUserScripts];
        for (WKUserScript* script : user_scripts_) [content addUserScript:script];
        [content addUserScript:notification_script_];
    }

    // Judged by the page the main frame last committed, never by the address a navigation in
    // progress asks for (the view's URL already shows that one).
    bool grants_media_capture(WKSecurityOrigin* origin) const {
        const std::string asker =
            security_origin_text(std_string(origin.protocol), std_string(origin.host), static_cast<int>(origin.port));
        return grant_media_capture(asker, committed_url_, web_origin_);
    }

    void page_message(NSString* text, NSString* frame_url) {
        if (ipc_message_) ipc_message_(std_string(text), std_string(frame_url));
    }

    void badge_message(NSString* text, NSString* frame_url, bool main_frame) {
        if (!app_badge_) return;
        if (auto badge = app_badge_request(std_string(text), std_string(frame_url), main_frame, web_origin_))
            app_badge_(*badge);
    }

    void report_drag(const DragEvent& event) {
        // The page event goes out from the event loop, never from inside the drag callback.
        PageEvent page_event = drag_page_event(event, window_label_);
        PageEventSink sink = page_events_;
        loop_.post([sink, page_event] {
            if (sink) sink(page_event);
        });
    }

private:
    void run_script(const std::string& script) {
        [web_view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
    }

    EventLoop& loop_;
    PageEventSink page_events_;
    std::string window_label_;
    std::string web_origin_;
    PageMessageHandler ipc_message_;
    AppBadgeSink app_badge_;                           // none when no page gets the Badging API
    NotificationMessageHandler notification_message_;  // none when the page keeps the engine's API
    std::function<void()> document_committed_;
    std::vector<WKUserScript*> user_scripts_;  // every script but the notification one, in order
    WKUserScript* notification_script_ = nil;
    PendingScriptQueue pending_;
    std::string committed_url_;  // of the main frame's last committed navigation; empty before one
    NeskContentWebView* web_view_ = nil;
    NeskNavigationDelegate* navigation_delegate_ = nil;
    NeskPageUIDelegate* ui_delegate_ = nil;
    NeskScriptMessageHandler* message_handler_ = nil;
    std::shared_ptr<SchemeTasks> schemes_;
};

// What the window store owns: the host, released when the window's web view goes.
class HostHandle final : public WebViewHost {
public:
    explicit HostHandle(std::shared_ptr<Host> host) : host_(std::move(host)) {}
    ~HostHandle() override { host_->release(); }
    HostHandle(const HostHandle&) = delete;
    HostHandle& operator=(const HostHandle&) = delete;

    NSView* view() const override { return host_->view(); }
    void notification_permission_changed(NotificationPermission permission) override {
        host_->notification_permission_changed(permission);
    }
    void evaluate_script(std::string script) override { host_->evaluate_script(std::move(script)); }
    void reload() override { host_->reload(); }
    std::optional<std::string> current_url() const override { return host_->current_url(); }

private:
    std::shared_ptr<Host> host_;
};

void Host::build(NSWindow* window, const WindowSpec& spec, WebViewHooks hooks) {
    ipc_message_ = std::move(hooks.ipc_message);
    app_badge_ = std::move(hooks.app_badge);
    notification_message_ = std::move(hooks.notification_message);
    document_committed_ = std::move(hooks.document_committed);
    const std::weak_ptr<Host> self = weak_from_this();
    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    configuration.websiteDataStore = data_store_for(spec);
    schemes_ = SchemeTasks::install(configuration, std::move(hooks.schemes), loop_);
    WKUserContentController* content = configuration.userContentController;

    constexpr FixedWebViewSettings fixed = kFixedWebViewSettings;
    WKPreferences* preferences = configuration.preferences;
    // A preference without a public property, set by key; an engine that does not know the
    // key raises, which must not end the program over a video preference.
    @try {
        [preferences setValue:@(fixed.picture_in_picture) forKey:@"allowsPictureInPictureMediaPlayback"];
    } @catch (NSException*) {}
    preferences.tabFocusesLinks = fixed.tab_focuses_links;
    if (spec.javascriptDisabled) configuration.defaultWebpagePreferences.allowsContentJavaScript = NO;
    configuration.mediaTypesRequiringUserActionForPlayback =
        fixed.media_playback_requires_user_gesture ? WKAudiovisualMediaTypeAll : WKAudiovisualMediaTypeNone;
    if (spec.backgroundThrottling) {
        if (@available(macOS 14.0, *)) {
            preferences.inactiveSchedulingPolicy =
                static_cast<WKInactiveSchedulingPolicy>(inactive_scheduling_policy(*spec.backgroundThrottling));
        }
    }

    NeskContentWebView* web_view = [[NeskContentWebView alloc] initWithFrame:NSZeroRect configuration:configuration];
    if (!web_view) throw std::runtime_error("Couldn't create the web view");
    web_view_ = web_view;
    web_view.acceptsFirstMouseClick = spec.acceptFirstMouse;
    web_view.childView = NO;
    [web_view setScriptRunner:[self](std::string script) {
        if (auto host = self.lock()) host->evaluate_script(std::move(script));
    }];
    [web_view setDragHandler:[self, intercept = spec.dragDropEnabled](const DragEvent& event) {
        auto host = self.lock();
        if (!intercept || !host) return false;
        host->report_drag(event);
        return true;
    }];

    if (spec.backgroundColor) {
        if (@available(macOS 12.0, *)) web_view.underPageBackgroundColor = ns_color(*spec.backgroundColor);
    }
    web_view.autoresizingMask = kFillParent;
    web_view.allowsBackForwardNavigationGestures = fixed.back_forward_gestures;
    if (!spec.visible) web_view.hidden = YES;

    message_handler_ = [[NeskScriptMessageHandler alloc] initWithHost:self];
    add_message_handler(content, message_handler_, kIpcChannel);

    navigation_delegate_ = [[NeskNavigationDelegate alloc] initWithHost:self];
    ui_delegate_ = [[NeskPageUIDelegate alloc] initWithHost:self];
    web_view.navigationDelegate = navigation_delegate_;
    web_view.UIDelegate = ui_delegate_;

    if ([window respondsToSelector:@selector(setTitlebarSeparatorStyle:)]) {
        if (@available(macOS 11.0, *)) window.titlebarSeparatorStyle = NSTitlebarSeparatorStyleNone;
    }

    // The first script is the bridge's message channel; all run before the page's own.
    for (const InitScript& script : hooks.init_scripts) {
        WKUserScript* user_script = [[WKUserScript alloc] initWithSource:ns_string(script.source)
                                                           injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                                        forMainFrameOnly:script.main_frame_only];
        [content addUserScript:user_script];
        user_scripts_.push_back(user_script);
    }
    // The Badging API, for the web client's own pages, after the bridge's scripts.
    if (app_badge_) {
        if (auto source = app_badge_script(web_origin_, webkit_send_js(kAppBadgeChannel))) {
            add_message_handler(content, message_handler_, badge_channel());
            WKUserScript* badge = [[WKUserScript alloc] initWithSource:ns_string(*source)
                                                         injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                                      forMainFrameOnly:YES];
            [content addUserScript:badge];
            user_scripts_.push_back(badge);
        } else {
            app_badge_ = nullptr;
        }
    }
    // The web's Notification API, which a WKWebView of an application lacks, for the web client's
    // own pages; it starts from the permission the user has given NESK.
    if (notification_message_) {
        if (auto source =
                notification_script(web_origin_, webkit_send_js(kNotificationChannel), hooks.notification_permission)) {
            add_message_handler(content, message_handler_, notification_channel());
            notification_script_ = [[WKUserScript alloc] initWithSource:ns_string(*source)
                                                          injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                                       forMainFrameOnly:YES];
            [content addUserScript:notification_script_];
        } else {
            notification_message_ = nullptr;
        }
    }

    if (spec.userAgent) web_view.customUserAgent = ns_string(*spec.userAgent);
    if (auto url_text = initial_load_url(spec.url)) {
        if (NSURL* url = [NSURL URLWithString:ns_string(*url_text)]) {
            [web_view loadRequest:[NSMutableURLRequest requestWithURL:url]];
        }
    }
    web_view.allowsLinkPreview = spec.allowLinkPreview;

    const NSRect content_bounds =
        NSMakeRect(0, 0, window.contentView.frame.size.width, window.contentView.frame.size.height);
    NeskContentHostView* host_view = [[NeskContentHostView alloc] initWithFrame:content_bounds];
    if (!host_view) throw std::runtime_error("Couldn't create `NSView`");
    host_view.autoresizingMask = kFillParent;
    web_view.frame = host_view.bounds;
    [host_view addSubview:web_view];
    window.contentView = host_view;
    [host_view setWindowButtonInset:spec.trafficLightPosition];
    // Keystrokes go to the page from the start.
    [window makeFirstResponder:web_view];

    activate_application();
}

void Host::release() {
    if (web_view_) {
        [web_view_ stopLoading];
        web_view_.navigationDelegate = nil;
        web_view_.UIDelegate = nil;
        [web_view_.configuration.userContentController removeScriptMessageHandlerForName:kIpcChannel];
        if (app_badge_)
            [web_view_.configuration.userContentController removeScriptMessageHandlerForName:badge_channel()];
        if (notification_message_)
            [web_view_.configuration.userContentController removeScriptMessageHandlerForName:notification_channel()];
        [web_view_ removeFromSuperview];
        web_view_ = nil;
    }
    schemes_.reset();
}

}  // namespace nesk::macos

@implementation NeskHostDelegate

- (instancetype)initWithHost:(std::weak_ptr<nesk::macos::Host>)host {
    if ((self = [super init])) _host = std::move(host);
    return self;
}

@end

@implementation NeskNavigationDelegate

// Every entry below runs core code under the guard, so no C++ exception unwinds through WebKit.

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    WKNavigationActionPolicy answer = WKNavigationActionPolicyCancel;
    nesk::from_toolkit([&] {
        bool marked_as_download = false;
        if ([navigationAction respondsToSelector:@selector(shouldPerformDownload)]) {
            if (@available(macOS 11.3, *)) marked_as_download = navigationAction.shouldPerformDownload;
        }
        const std::string url = nesk::macos::std_string(navigationAction.request.URL.absoluteString);
        switch (nesk::decide_navigation_action(marked_as_download, false, url, nesk::NavigationCheck{})) {
            case nesk::NavigationActionPolicy::Allow: answer = WKNavigationActionPolicyAllow; break;
            case nesk::NavigationActionPolicy::Download:
                if (@available(macOS 11.3, *)) answer = WKNavigationActionPolicyDownload;
                break;
            case nesk::NavigationActionPolicy::Cancel: break;
        }
    });
    decisionHandler(answer);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
    WKNavigationResponsePolicy answer = WKNavigationResponsePolicyAllow;
    nesk::from_toolkit([&] {
        if (nesk::decide_navigation_response(navigationResponse.canShowMIMEType, false) ==
            nesk::NavigationResponsePolicy::Download) {
            if (@available(macOS 11.3, *)) answer = WKNavigationResponsePolicyDownload;
        }
    });
    decisionHandler(answer);
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    // Navigation callbacks are the main frame's; at commit the view's URL is the committed page's.
    if (auto host = _host.lock()) {
        nesk::from_toolkit([&] { host->navigation_committed(webView.URL.absoluteString); });
    }
}

// webView:didFinishNavigation: is not implemented: a finished load matters only to page-load
// handlers, and this program registers none (no module listens for loads), so it would call
// nothing. The commit above is the one load event the shell acts on.

// No download handler exists: a download that starts anyway is stopped before anything is saved.
- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download __attribute__((availability(macos, introduced = 11.3))) {
    nesk::from_toolkit([&] {
        if (nesk::decide_download_start(false) == nesk::DownloadStartPolicy::Cancel) [download cancel:nil];
    });
}

- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download __attribute__((availability(macos, introduced = 11.3))) {
    nesk::from_toolkit([&] {
        if (nesk::decide_download_start(false) == nesk::DownloadStartPolicy::Cancel) [download cancel:nil];
    });
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    nesk::from_toolkit([&] {
        if (nesk::kReloadsAfterContentProcessEnds) [webView reload];
    });
}

@end

@implementation NeskPageUIDelegate

- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
    // No new-window handler: nothing opens, and window.open returns null to the page.
    static_assert(!nesk::kOpensNewWindows);
    return nil;
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler {
    if (!nesk::on_main_thread()) return;
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    panel.canChooseFiles = YES;
    panel.allowsMultipleSelection = parameters.allowsMultipleSelection;
    panel.canChooseDirectories = parameters.allowsDirectories;
    // No file-type filter: the page's accept attribute does not narrow what the user may pick.
    if ([panel runModal] == NSModalResponseOK)
        completionHandler(panel.URLs);
    else
        completionHandler(nil);
}

- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    __attribute__((availability(macos, introduced = 12.0))) {
    bool grant = false;
    nesk::from_toolkit([&] {
        if (auto host = _host.lock()) grant = host->grants_media_capture(origin);
    });
    decisionHandler(grant ? WKPermissionDecisionGrant : WKPermissionDecisionDeny);
}

@end

@implementation NeskScriptMessageHandler

- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message {
    // Only a text is a message; the frame's address comes from the engine, never from the page.
    auto host = _host.lock();
    if (!host || ![message.body isKindOfClass:[NSString class]]) return;
    NSString* text = message.body;
    NSString* frame_url = message.frameInfo.request.URL.absoluteString;
    if ([message.name isEqualToString:nesk::macos::notification_channel()]) {
        const bool main_frame = message.frameInfo.mainFrame;
        nesk::from_toolkit([&] { host->notification_message(text, frame_url, main_frame); });
        return;
    }
    if ([message.name isEqualToString:nesk::macos::badge_channel()]) {
        const bool main_frame = message.frameInfo.mainFrame;
        nesk::from_toolkit([&] { host->badge_message(text, frame_url, main_frame); });
        return;
    }
    nesk::from_toolkit([&] { host->page_message(text, frame_url); });
}

@end

namespace nesk::macos {

std::unique_ptr<WebViewHost> create_web_view(NSWindow* window, const WindowSpec& spec, WebViewHooks hooks,
                                             EventLoop& loop, PageEventSink page_events, std::string_view window_label,
                                             std::string_view web_origin) {
    if (!on_main_thread()) throw std::runtime_error("the web view can only be created on the main thread");
    auto host = std::make_shared<Host>(loop, std::move(page_events), window_label, web_origin);
    try {
        host->build(window, spec, std::move(hooks));
    } catch (...) {
        host->release();
        throw;
    }
    return std::make_unique<HostHandle>(std::move(host));
}

void activate_application() {
    // Still honoured on macOS 14 and later, where it is deprecated in favour of -activate; that
    // newer call only asks to be activated and may leave NESK behind the active application.
    [NSApp activateIgnoringOtherApps:YES];
}

}  // namespace nesk::macos
