#include "shell/app/web_view_controller.hpp"

#include "base/url_origin.hpp"
#include "shell/policy/app_badge.hpp"
#include "shell/policy/page_notifications.hpp"

namespace nesk {
namespace {

std::string send_js(PageMessageRoute route, const PageMessageChannel& channel) {
    return route == PageMessageRoute::Relayed ? relayed_send_js(channel) : webkit_send_js(channel);
}

}  // namespace

WebViewController::WebViewController(EventLoop& loop, PageEventSink page_events, Options options, WebViewSetup& setup,
                                     RunScript run)
    : loop_(loop),
      page_events_(std::move(page_events)),
      options_(std::move(options)),
      ipc_message_(std::move(setup.ipc_message)),
      app_badge_(std::move(setup.app_badge)),
      notification_message_(std::move(setup.notification_message)),
      document_committed_(std::move(setup.document_committed)),
      pending_(std::move(run)) {
    // Pages of an origin other than the web client's never get these scripts: a view whose
    // origin names none has neither channel.
    if (!url_origin(options_.web_origin)) {
        app_badge_ = nullptr;
        notification_message_ = nullptr;
    }
}

std::vector<PageChannel> WebViewController::channels(NotificationPermission permission) const {
    std::vector<PageChannel> channels{{kIpcChannel, std::nullopt}};
    if (app_badge_)
        channels.push_back(
            {kAppBadgeChannel, app_badge_script(options_.web_origin, send_js(options_.route, kAppBadgeChannel))});
    if (notification_message_) {
        channels.push_back({kNotificationChannel,
                            nesk::notification_script(options_.web_origin,
                                                      send_js(options_.route, kNotificationChannel), permission)});
    }
    return channels;
}

void WebViewController::evaluate_script(std::string script) { pending_.evaluate(std::move(script)); }

void WebViewController::navigation_committed(std::string url) {
    committed_url_ = std::move(url);
    if (document_committed_) document_committed_();
    pending_.navigation_committed(committed_url_);
}

void WebViewController::page_message(std::string_view channel, std::string_view text, std::string_view frame_url,
                                     bool main_frame) {
    if (channel == kIpcChannel.name) {
        if (ipc_message_) ipc_message_(text, frame_url);
    } else if (channel == kAppBadgeChannel.name) {
        if (!app_badge_) return;
        if (auto badge = app_badge_request(text, frame_url, main_frame, options_.web_origin)) app_badge_(*badge);
    } else if (channel == kNotificationChannel.name) {
        if (notification_message_) notification_message_(text, frame_url, main_frame);
    }
}

bool WebViewController::grants(PermissionKind kind) const {
    return grant_permission(kind, committed_url_, options_.web_origin);
}

NavigationActionPolicy WebViewController::navigation_action(bool marked_as_download, std::string_view url) {
    return decide_navigation_action(marked_as_download, false, url, NavigationCheck{});
}

NavigationResponsePolicy WebViewController::navigation_response(bool can_show_mime_type) {
    return decide_navigation_response(can_show_mime_type, false);
}

bool WebViewController::cancels_download() { return decide_download_start(false) == DownloadStartPolicy::Cancel; }

bool WebViewController::drag(const DragEvent& event) {
    if (!options_.intercepts_drags) return false;
    PageEvent page_event = drag_page_event(event, options_.window_label);
    loop_.post([sink = page_events_, page_event = std::move(page_event)] {
        if (sink) sink(page_event);
    });
    return true;
}

void WebViewController::history_button(const HistoryButtonEvent& event) {
    evaluate_script(history_button_script(event));
}

}  // namespace nesk
