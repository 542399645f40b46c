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

#include "shell/app/toolkit_entry.hpp"
#include "shell/app/web_view_controller.hpp"
#include "shell/apple/background_throttling.hpp"
#include "shell/apple/media_capture.hpp"
#include "shell/macos/content_views.hpp"
#include "shell/macos/conversions.hpp"
#include "shell/macos/scheme_tasks.hpp"
#include "shell/app/web_view_settings.hpp"

namespace nesk::macos {
class EngineView;
}

// What each of the web view's delegates starts from: a weak reference to its host. The engine
// may still call a delegate after the host has gone; then the delegate finds no host and answers
// on its own. A callback that found its host keeps it alive until it returns.
@interface NeskHostDelegate : NSObject {
@protected
    std::weak_ptr<nesk::macos::EngineView> _host;
}
- (instancetype)initWithHost:(std::weak_ptr<nesk::macos::EngineView>)host;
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

// The configuration's preferences every web view gets, and those its spec chooses.
void apply_settings(WKWebViewConfiguration* configuration, const WindowSpec& spec) {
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
}

// addScriptMessageHandler:name: raises for a name the controller already has. The controller is
// new and its channels' names differ, so a raise means WebKit refused the handler: the window
// then fails to build, as a web view that cannot be made does.
void add_message_handler(WKUserContentController* content, id<WKScriptMessageHandler> handler, const char* name) {
    @try {
        [content addScriptMessageHandler:handler name:@(name)];
    } @catch (NSException*) {
        throw std::runtime_error("Couldn't add the web view's message handler");
    }
}

WKUserScript* document_start_script(const std::string& source, bool main_frame_only) {
    return [[WKUserScript alloc] initWithSource:ns_string(source)
                                  injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                               forMainFrameOnly:main_frame_only];
}

NSColor* ns_color(const Color& c) {
    return [NSColor colorWithSRGBRed:c.r / 255.0 green:c.g / 255.0 blue:c.b / 255.0 alpha:c.a / 255.0];
}

}  // namespace

// The web view and what its delegates reach. Shared: the window store owns it through a
// EngineViewOwner, and each delegate or view callback holds it only while it runs.
class EngineView final : public std::enable_shared_from_this<EngineView> {
public:
    EngineView() = default;
    ~EngineView() { release(); }
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    // Builds the web view as the whole content of `window` and starts loading the spec's URL.
    void build(NSWindow* window, const WindowSpec& spec, WebViewSetup setup, EventLoop& loop, PageEventSink page_events,
               std::string_view window_label, std::string_view web_origin);
    // Detaches the web view from its window and its delegates; the engine may still call them.
    void release();

    NSView* view() const { return web_view_; }
    WebViewController& controller() { return *controller_; }

    void evaluate_script(std::string script) {
        assert_main_thread("evaluate a script in the web view");
        controller_->evaluate_script(std::move(script));
    }

    void reload() {
        assert_main_thread("reload the web view");
        [web_view_ reload];
    }

    std::optional<std::string> current_url() const { return optional_string(web_view_.URL.absoluteString); }

    // The scripts of new documents are set again, the notification script rendered anew.
    void notification_permission_changed(NotificationPermission permission) {
        if (web_view_) install_page_scripts(web_view_.configuration.userContentController, permission);
    }

    // Judged by the page the main frame last committed, never by the address a navigation in
    // progress asks for (the view's URL already shows that one).
    bool grants_media_capture(WKSecurityOrigin* origin) const {
        const std::string asker =
            security_origin_text(std_string(origin.protocol), std_string(origin.host), static_cast<int>(origin.port));
        return grant_media_capture(asker, controller_->committed_url(), controller_->web_origin());
    }

private:
    // The setup's scripts, then each channel's, all before the page's own.
    void install_page_scripts(WKUserContentController* content, NotificationPermission permission) {
        [content removeAllUserScripts];
        for (const InitScript& script : init_scripts_)
            [content addUserScript:document_start_script(script.source, script.main_frame_only)];
        for (const PageChannel& channel : controller_->channels(permission)) {
            if (channel.script) [content addUserScript:document_start_script(*channel.script, true)];
        }
    }
    // The web view as the whole content of `window`, which gets the keyboard focus.
    void place_in(NSWindow* window, const WindowSpec& spec);

    std::optional<WebViewController> controller_;
    std::vector<InitScript> init_scripts_;  // the bridge's, in installation order
    std::vector<std::string> channel_names_;
    NeskContentWebView* web_view_ = nil;
    NeskNavigationDelegate* navigation_delegate_ = nil;
    NeskPageUIDelegate* ui_delegate_ = nil;
    NeskScriptMessageHandler* message_handler_ = nil;
    std::shared_ptr<SchemeTasks> schemes_;
};

// What the window store owns: the host, released when the window's web view goes.
class EngineViewOwner final : public NativeWebView {
public:
    explicit EngineViewOwner(std::shared_ptr<EngineView> host) : host_(std::move(host)) {}
    ~EngineViewOwner() override { host_->release(); }
    EngineViewOwner(const EngineViewOwner&) = delete;
    EngineViewOwner& operator=(const EngineViewOwner&) = delete;

    NSView* view() const override { return host_->view(); }
    void notification_permission_changed(NotificationPermission permission) override {
        host_->notification_permission_changed(permission);
    }
    void evaluate_script(std::string script) override { host_->evaluate_script(std::move(script)); }
    void reload() override { host_->reload(); }
    std::optional<std::string> current_url() const override { return host_->current_url(); }

private:
    std::shared_ptr<EngineView> host_;
};

void EngineView::build(NSWindow* window, const WindowSpec& spec, WebViewSetup setup, EventLoop& loop,
                       PageEventSink page_events, std::string_view window_label, std::string_view web_origin) {
    controller_.emplace(loop, std::move(page_events),
                        WebViewController::Options{std::string(window_label), std::string(web_origin),
                                                   spec.dragDropEnabled, PageMessageRoute::Direct},
                        setup, [this](const std::string& script) {
                            [web_view_ evaluateJavaScript:ns_string(script) completionHandler:nil];
                        });
    init_scripts_ = std::move(setup.init_scripts);
    const std::weak_ptr<EngineView> self = weak_from_this();

    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    configuration.websiteDataStore = data_store_for(spec);
    apply_settings(configuration, spec);
    schemes_ = SchemeTasks::install(configuration, std::move(setup.schemes), loop);
    WKUserContentController* content = configuration.userContentController;
    message_handler_ = [[NeskScriptMessageHandler alloc] initWithHost:self];
    for (const PageChannel& channel : controller_->channels(setup.notification_permission)) {
        add_message_handler(content, message_handler_, channel.channel.name);
        channel_names_.emplace_back(channel.channel.name);
    }
    install_page_scripts(content, setup.notification_permission);

    NeskContentWebView* web_view = [[NeskContentWebView alloc] initWithFrame:NSZeroRect configuration:configuration];
    if (!web_view) throw std::runtime_error("Couldn't create the web view");
    web_view_ = web_view;
    web_view.acceptsFirstMouseClick = spec.acceptFirstMouse;
    web_view.childView = NO;
    [web_view setHistoryButtonHandler:[self](const HistoryButtonEvent& event) {
        if (auto host = self.lock()) host->controller().history_button(event);
    }];
    [web_view setDragHandler:[self](const DragEvent& event) {
        auto host = self.lock();
        return host && host->controller().drag(event);
    }];
    if (spec.backgroundColor) {
        if (@available(macOS 12.0, *)) web_view.underPageBackgroundColor = ns_color(*spec.backgroundColor);
    }
    web_view.allowsBackForwardNavigationGestures = kFixedWebViewSettings.back_forward_gestures;
    web_view.allowsLinkPreview = spec.allowLinkPreview;
    if (spec.userAgent) web_view.customUserAgent = ns_string(*spec.userAgent);
    if (!spec.visible) web_view.hidden = YES;
    navigation_delegate_ = [[NeskNavigationDelegate alloc] initWithHost:self];
    ui_delegate_ = [[NeskPageUIDelegate alloc] initWithHost:self];
    web_view.navigationDelegate = navigation_delegate_;
    web_view.UIDelegate = ui_delegate_;

    if (auto url_text = initial_load_url(spec.url)) {
        if (NSURL* url = [NSURL URLWithString:ns_string(*url_text)]) {
            [web_view loadRequest:[NSMutableURLRequest requestWithURL:url]];
        }
    }
    place_in(window, spec);
    activate_application();
}

void EngineView::place_in(NSWindow* window, const WindowSpec& spec) {
    if ([window respondsToSelector:@selector(setTitlebarSeparatorStyle:)]) {
        if (@available(macOS 11.0, *)) window.titlebarSeparatorStyle = NSTitlebarSeparatorStyleNone;
    }
    const NSRect content_bounds =
        NSMakeRect(0, 0, window.contentView.frame.size.width, window.contentView.frame.size.height);
    NeskContentHostView* host_view = [[NeskContentHostView alloc] initWithFrame:content_bounds];
    if (!host_view) throw std::runtime_error("Couldn't create `NSView`");
    host_view.autoresizingMask = kFillParent;
    web_view_.autoresizingMask = kFillParent;
    web_view_.frame = host_view.bounds;
    [host_view addSubview:web_view_];
    window.contentView = host_view;
    [host_view setWindowButtonInset:spec.trafficLightPosition];
    // Keystrokes go to the page from the start.
    [window makeFirstResponder:web_view_];
}

void EngineView::release() {
    if (web_view_) {
        [web_view_ stopLoading];
        web_view_.navigationDelegate = nil;
        web_view_.UIDelegate = nil;
        WKUserContentController* content = web_view_.configuration.userContentController;
        for (const std::string& name : channel_names_) [content removeScriptMessageHandlerForName:@(name.c_str())];
        [web_view_ removeFromSuperview];
        web_view_ = nil;
    }
    schemes_.reset();
}

}  // namespace nesk::macos

@implementation NeskHostDelegate

- (instancetype)initWithHost:(std::weak_ptr<nesk::macos::EngineView>)host {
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
        switch (nesk::WebViewController::navigation_action(marked_as_download, url)) {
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
        if (nesk::WebViewController::navigation_response(navigationResponse.canShowMIMEType) ==
            nesk::NavigationResponsePolicy::Download) {
            if (@available(macOS 11.3, *)) answer = WKNavigationResponsePolicyDownload;
        }
    });
    decisionHandler(answer);
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    // Navigation callbacks are the main frame's; at commit the view's URL is the committed page's.
    if (auto host = _host.lock()) {
        nesk::from_toolkit(
            [&] { host->controller().navigation_committed(nesk::macos::std_string(webView.URL.absoluteString)); });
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
        if (nesk::WebViewController::cancels_download()) [download cancel:nil];
    });
}

- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download __attribute__((availability(macos, introduced = 11.3))) {
    nesk::from_toolkit([&] {
        if (nesk::WebViewController::cancels_download()) [download cancel:nil];
    });
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    nesk::from_toolkit([&] {
        if (nesk::WebViewController::reloads_after_content_process_ends()) [webView reload];
    });
}

@end

@implementation NeskPageUIDelegate

- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures {
    // No new-window handler: nothing opens, and window.open returns null to the page.
    static_assert(!nesk::WebViewController::opens_new_windows());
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
    const bool main_frame = message.frameInfo.mainFrame;
    nesk::from_toolkit([&] {
        host->controller().page_message(nesk::macos::std_string(message.name), nesk::macos::std_string(text),
                                        nesk::macos::std_string(frame_url), main_frame);
    });
}

@end

namespace nesk::macos {

std::unique_ptr<NativeWebView> create_web_view(NSWindow* window, const WindowSpec& spec, WebViewSetup setup,
                                               EventLoop& loop, PageEventSink page_events,
                                               std::string_view window_label, std::string_view web_origin) {
    if (!on_main_thread()) throw std::runtime_error("the web view can only be created on the main thread");
    auto host = std::make_shared<EngineView>();
    try {
        host->build(window, spec, std::move(setup), loop, std::move(page_events), window_label, web_origin);
    } catch (...) {
        host->release();
        throw;
    }
    return std::make_unique<EngineViewOwner>(std::move(host));
}

void activate_application() {
    // Still honoured on macOS 14 and later, where it is deprecated in favour of -activate; that
    // newer call only asks to be activated and may leave NESK behind the active application.
    [NSApp activateIgnoringOtherApps:YES];
}

}  // namespace nesk::macos
