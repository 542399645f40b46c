#include "shell/app/notification_session.hpp"

namespace nesk {

NotificationSession::NotificationSession(NotificationSystem& system, PageNotificationEvents page_events)
    : system_(system), page_events_(std::move(page_events)) {
    system_.session_ = this;
}

NotificationSession::~NotificationSession() {
    withdraw_all();
    system_.session_ = nullptr;
}

void NotificationSession::show(const PageKey& page, const PageNotification& notification) {
    system_.drop_unsent(page);
    const NotificationTable::Shown shown = table_.shown(page, notification.tag);
    table_.set_silent(page, notification.silent);
    if (shown.replaced) {
        // Not sent yet: it never will be.
        if (system_.drop_unsent(*shown.replaced)) table_.failed(*shown.replaced);
        page_events_(*shown.replaced, PageNotificationEvent::Close);
    }
    system_.post(page, notification, shown.replaces);
}

void NotificationSession::page_closed(const PageKey& page) {
    if (system_.drop_unsent(page)) {
        table_.failed(page);
        return;
    }
    if (auto id = table_.page_closed(page)) system_.withdraw(*id);
}

void NotificationSession::document_replaced() {
    const std::vector<PageKey> unsent = system_.drop_all_unsent();
    for (const PageKey& page : unsent) table_.failed(page);
    const NotificationTable::Withdrawal gone = table_.withdraw_all();
    for (SystemId id : gone.system) system_.withdraw(id);
    for (const PageKey& page : unsent) page_events_(page, PageNotificationEvent::Close);
    for (const PageKey& page : gone.page) page_events_(page, PageNotificationEvent::Close);
}

void NotificationSession::withdraw_all() {
    for (SystemId id : table_.withdraw_all().system) system_.withdraw(id);
}

void NotificationSession::posted(const PageKey& page, SystemId id) {
    // The page let go of it while the service was asked.
    if (table_.delivered(page, id)) {
        system_.withdraw(id);
        return;
    }
    page_events_(page, PageNotificationEvent::Show);
}

void NotificationSession::post_failed(const PageKey& page) {
    table_.failed(page);
    page_events_(page, PageNotificationEvent::Error);
}

bool NotificationSession::clicked(SystemId id) {
    const std::optional<PageKey> page = table_.clicked(id);
    if (!page) return false;
    system_.present(id);
    page_events_(*page, PageNotificationEvent::Click);
    return true;
}

void NotificationSession::dismissed(SystemId id) {
    if (auto page = table_.system_closed(id)) page_events_(*page, PageNotificationEvent::Close);
}

PageScriptNotifications::PageScriptNotifications(NotificationSystem& system, SystemAuthorization known)
    : system_(system), session_(system, [this](const PageKey& page, PageNotificationEvent event) {
          tell_page(notification_event_script(page, event));
      }) {
    permission_.authorization(known);
}

void PageScriptNotifications::detach() {
    session_.withdraw_all();
    page_ = Page{};
}

void PageScriptNotifications::heard(std::string_view text, std::string_view frame_url, bool main_frame) {
    NotificationStep step = notification_step(text, frame_url, main_frame, page_.web_origin, permission_);
    switch (step.kind) {
        case NotificationStep::Kind::Show: session_.show(step.page, step.notification); return;
        case NotificationStep::Kind::Close: session_.page_closed(step.page); return;
        case NotificationStep::Kind::TellPage: tell_page(step.script); return;
        case NotificationStep::Kind::AskSystem: system_.ask_user(); return;
        case NotificationStep::Kind::Nothing: return;
    }
}

void PageScriptNotifications::apply(NotificationPermissionRequests::Change change) {
    const NotificationPermission now = permission_.permission();
    if (change.permission_changed && page_.permission_changed) page_.permission_changed(now);
    if (change.permission_changed || change.answer_waiting)
        tell_page(notification_permission_script(now, change.answer_waiting));
    if (change.ask_system) system_.ask_user();
}

void PageScriptNotifications::tell_page(const std::string& script) {
    if (page_.run_script) page_.run_script(script);
}

}  // namespace nesk
