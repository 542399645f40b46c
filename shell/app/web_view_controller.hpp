// What one web view remembers and decides, whichever toolkit shows it: the page its main frame
// committed last and the scripts waiting for the first one; the page-message channels and their
// page scripts, and where each message goes; what the page may be granted; the answers to
// navigations, downloads and new windows; the drag events and the history buttons' scripts.
// An adapter turns each engine callback into one call here and carries out the answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/page_event.hpp"
#include "port/web_view_port.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/policy/drag_event.hpp"
#include "shell/policy/media_permission.hpp"
#include "shell/policy/mouse_buttons.hpp"
#include "shell/policy/navigation_policy.hpp"
#include "shell/policy/page_message_channel.hpp"
#include "shell/policy/pending_script_queue.hpp"
#include "shell/policy/web_view_ui_policy.hpp"

namespace nesk {

// How a page script reaches the engine's message handler of a channel.
enum class PageMessageRoute {
    Relayed,  // through a relay in its own script world, which names the frame (WebKitGTK)
    Direct,   // window.webkit.messageHandlers, whose messages carry their frame (WebKit on macOS)
};

// One page-message channel the engine registers a handler for, and the page script that sends on
// it (main frame only, after the setup's scripts); none for the bridge's, whose scripts are
// among the setup's own.
struct PageChannel {
    PageMessageChannel channel;
    std::optional<std::string> script;
};

class WebViewController {
public:
    // Runs a script in the main frame's document now. Main thread.
    using RunScript = std::function<void(const std::string& script)>;

    struct Options {
        std::string window_label;  // page events name this window
        std::string web_origin;    // the web client's origin, which alone is granted anything
        bool intercepts_drags = false;
        PageMessageRoute route = PageMessageRoute::Direct;
    };

    // Takes the page-message, badge and notification handlers out of `setup`; the rest stays
    // for the adapter. Page events leave through `loop`, never from inside an engine callback.
    WebViewController(EventLoop& loop, PageEventSink page_events, Options options, WebViewSetup& setup, RunScript run);
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Scripts asked for before the main frame's first committed page wait for it, in order.
    void evaluate_script(std::string script);
    // The main frame committed `url`.
    void navigation_committed(std::string url);
    // The page the main frame shows, as of its last committed navigation; empty before one.
    const std::string& committed_url() const { return committed_url_; }
    const std::string& web_origin() const { return options_.web_origin; }

    // The channels to register, the bridge's first, with the notification script starting from
    // `permission` (the setup's own until it changes; new documents get the new one).
    std::vector<PageChannel> channels(NotificationPermission permission) const;
    // A text posted on `channel` by the frame at `frame_url` (from the engine, never the page).
    // Channels this view does not have are ignored.
    void page_message(std::string_view channel, std::string_view text, std::string_view frame_url, bool main_frame);
    // Camera, microphone or notifications, asked for by the page the main frame shows.
    bool grants(PermissionKind kind) const;

    // The answers to navigations and downloads depend on no page: the engine may ask them of a
    // view that is already gone.
    static NavigationActionPolicy navigation_action(bool marked_as_download, std::string_view url);
    static NavigationResponsePolicy navigation_response(bool can_show_mime_type);
    // A download the engine started anyway is stopped before anything is saved.
    static bool cancels_download();
    // window.open and target=_blank get no view.
    static constexpr bool opens_new_windows() { return kOpensNewWindows; }
    // A content process that ended is recovered by a reload.
    static constexpr bool reloads_after_content_process_ends() { return kReloadsAfterContentProcessEnds; }

    // A file drag over the view. True when the view intercepts drags: the page hears it as a
    // page event, and the engine must not handle the drag itself.
    bool drag(const DragEvent& event);
    // A back or forward mouse button: the page's event, then history navigation.
    void history_button(const HistoryButtonEvent& event);
    // The click counts for a platform whose button events carry none.
    HistoryButtonClicks& history_clicks() { return clicks_; }

private:
    EventLoop& loop_;
    PageEventSink page_events_;
    Options options_;
    PageMessageHandler ipc_message_;
    AppBadgeSink app_badge_;                           // none when no page gets the Badging API
    NotificationMessageHandler notification_message_;  // none when the page keeps the engine's API
    std::function<void()> document_committed_;
    std::string committed_url_;
    PendingScriptQueue pending_;
    HistoryButtonClicks clicks_;
};

}  // namespace nesk
