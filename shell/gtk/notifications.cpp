#include "shell/gtk/notifications.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "shell/app/fatal.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/user_scripts.hpp"
#include "shell/linux/ipc_relay.hpp"

namespace nesk::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

void on_initialize_permissions(WebKitWebContext* context, gpointer origin) {
    grant_notifications_at_start(context, *static_cast<std::string*>(origin));
}

GVariant* notify_parameters(const NotifyRequest& r) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    for (const std::string& a : r.actions) g_variant_builder_add(&actions, "s", a.c_str());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(r.desktop_entry.c_str()));
    if (r.suppress_sound) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    return g_variant_new("(susssasa{sv}i)", r.app_name.c_str(), r.replaces_id, r.app_icon.c_str(), r.summary.c_str(),
                         r.body.c_str(), &actions, &hints, r.expire_timeout);
}

// A list of origins and the origins in it.
void free_origins(GList* origins) {
    g_list_free_full(origins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// A finished call's reply (null on failure); nullopt when it was cancelled because the
// notifications went away, in which case nothing of theirs may be touched.
std::optional<GlibPtr<GVariant, g_variant_unref>> finish_call(GObject* source, GAsyncResult* result) {
    GError* failure = nullptr;
    GlibPtr<GVariant, g_variant_unref> reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
    GlibPtr<GError, g_error_free> error(failure);
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return std::nullopt;
    return reply;
}

}  // namespace

void grant_notifications_at_start(WebKitWebContext* context, std::string_view web_origin) {
    GList* allowed = nullptr;
    for (const std::string& origin : notification_origins_granted_at_start(web_origin))
        allowed = g_list_append(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
    const GlibPtr<GList, free_origins> owned(allowed);
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    // Web processes started later ask again through this signal; connected once per context.
    static const char* const kConnected = "nesk-notification-permissions";
    if (g_object_get_data(G_OBJECT(context), kConnected) == nullptr) {
        g_object_set_data(G_OBJECT(context), kConnected, GINT_TO_POINTER(1));
        g_signal_connect_data(
            context, "initialize-notification-permissions", G_CALLBACK(guarded<&on_initialize_permissions>),
            new std::string(web_origin), [](gpointer origin, GClosure*) { delete static_cast<std::string*>(origin); },
            GConnectFlags(0));
    }
}

void keep_decided_notification_permission(WebKitUserContentManager* content) {
    add_user_script(content, settled_notification_permission_script(), false);
}

// One Notify or GetCapabilities call in flight; cancelled calls never reach the object.
struct DesktopNotifications::PendingCall {
    DesktopNotifications* self;
    PageKey page;
    bool notify_after = false;  // a capabilities query that a notification waits for
};

DesktopNotifications::DesktopNotifications(GtkWindow* window, const AppIdentity& identity)
    : window_(window), desktop_(desktop_identity(identity)), cancellable_(g_cancellable_new()) {
    assert_main_thread("show desktop notifications");
    // The application's own session-bus connection: no bus of our own is started when it has none.
    if (GApplication* app = g_application_get_default()) {
        if (GDBusConnection* bus = g_application_get_dbus_connection(app))
            bus_.reset(G_DBUS_CONNECTION(g_object_ref(bus)));
    }
    if (!bus_) return;
    for (const char* signal : {"ActionInvoked", "NotificationClosed", "ActivationToken"}) {
        subscriptions_.push_back(g_dbus_connection_signal_subscribe(
            bus_.get(), kService, kInterface, signal, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            guarded<&DesktopNotifications::on_signal>, this, nullptr));
    }
    // A service that is not running yet is not started for this: it starts with the first
    // notification, which asks again.
    ask_capabilities(G_DBUS_CALL_FLAGS_NO_AUTO_START, std::nullopt);
}

// The session withdrew what it showed before it went; the calls leave before the bus may.
DesktopNotifications::~DesktopNotifications() {
    g_cancellable_cancel(cancellable_.get());
    if (!bus_) return;
    for (guint s : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_.get(), s);
    g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

void DesktopNotifications::post(const PageKey& page, const PageNotification& notification,
                                std::optional<SystemId> replaces) {
    if (!bus_) {
        if (session()) session()->post_failed(page);
        return;
    }
    waiting_[page] = Waiting{notification, replaces.value_or(0)};
    if (capabilities_known_) {
        notify(page);
    } else {
        // Replies come in the order of the calls, so notifications keep theirs.
        ask_capabilities(G_DBUS_CALL_FLAGS_NONE, page);
    }
}

std::vector<PageKey> DesktopNotifications::drop_all_unsent() {
    std::vector<PageKey> unsent;
    for (const auto& [page, waiting] : waiting_) unsent.push_back(page);
    waiting_.clear();
    return unsent;
}

void DesktopNotifications::ask_capabilities(GDBusCallFlags flags, std::optional<PageKey> then_notify) {
    const bool notify_after = then_notify.has_value();
    g_dbus_connection_call(bus_.get(), kService, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           flags, -1, cancellable_.get(), guarded<&DesktopNotifications::on_capabilities>,
                           new PendingCall{this, std::move(then_notify).value_or(PageKey{}), notify_after});
}

void DesktopNotifications::notify(const PageKey& page) {
    auto it = waiting_.find(page);
    if (it == waiting_.end()) return;  // closed by the page while the service was asked
    const NotifyRequest request = notify_request(it->second.notification, desktop_, body_markup_,
                                                 static_cast<std::uint32_t>(it->second.replaces));
    waiting_.erase(it);
    g_dbus_connection_call(bus_.get(), kService, kPath, kInterface, "Notify", notify_parameters(request),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                           guarded<&DesktopNotifications::on_notify_reply>, new PendingCall{this, page});
}

void DesktopNotifications::on_notify_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    auto reply = finish_call(source, result);
    if (!reply) return;
    NotificationSession* session = call->self->session();
    if (!session) return;
    if (!*reply) {
        session->post_failed(call->page);
        return;
    }
    guint32 desktop_id = 0;
    g_variant_get(reply->get(), "(u)", &desktop_id);
    session->posted(call->page, desktop_id);
}

void DesktopNotifications::on_capabilities(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    auto reply = finish_call(source, result);
    if (!reply) return;
    DesktopNotifications* self = call->self;
    // No service: keep escaping; a waiting notification is still sent and fails on its own.
    if (*reply) self->read_capabilities(reply->get());
    if (call->notify_after) self->notify(call->page);
}

void DesktopNotifications::read_capabilities(GVariant* reply) {
    bool markup = false;
    GVariantIter* iter = nullptr;
    const gchar* cap = nullptr;
    g_variant_get(reply, "(as)", &iter);
    GlibPtr<GVariantIter, g_variant_iter_free> caps(iter);
    while (g_variant_iter_loop(caps.get(), "&s", &cap)) markup = markup || g_strcmp0(cap, "body-markup") == 0;
    body_markup_ = markup;
    capabilities_known_ = true;
}

void DesktopNotifications::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                     GVariant* params, gpointer data) {
    auto* self = static_cast<DesktopNotifications*>(data);
    if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(params, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(params, "(u&s)", &id, &action);
        if (g_strcmp0(action, kNotificationDefaultAction.data()) != 0) return;
        if (self->session()) self->session()->clicked(id);
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 && g_variant_is_of_type(params, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(params, "(uu)", &id, &reason);
        self->activation_tokens_.erase(id);
        if (self->session()) self->session()->dismissed(id);
    } else if (g_strcmp0(signal, "ActivationToken") == 0 && g_variant_is_of_type(params, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* token = nullptr;
        g_variant_get(params, "(u&s)", &id, &token);
        self->activation_tokens_[id] = token;
    }
}

void DesktopNotifications::withdraw(SystemId id) {
    if (!bus_) return;
    g_dbus_connection_call(bus_.get(), kService, kPath, kInterface, "CloseNotification",
                           g_variant_new("(u)", static_cast<guint32>(id)), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
}

void DesktopNotifications::present(SystemId id) {
    // The service's activation token lets the window take the focus from the notification.
    if (auto it = activation_tokens_.find(id); it != activation_tokens_.end()) {
        if (!it->second.empty()) gtk_window_set_startup_id(window_, it->second.c_str());
        activation_tokens_.erase(it);
    }
    gtk_window_present(window_);
}

EngineNotifications::EngineNotifications(WebKitWebView* view, GtkWindow* window, const AppIdentity& identity,
                                         std::string_view web_origin)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))),
      web_origin_(web_origin),
      desktop_(window, identity),
      session_(desktop_, [this](const PageKey& page, PageNotificationEvent event) { page_event(page.number, event); }) {
    view_handlers_.push_back(
        g_signal_connect(view_.get(), "show-notification", G_CALLBACK(guarded<&EngineNotifications::on_show>), this));
    view_handlers_.push_back(g_signal_connect(view_.get(), "load-changed",
                                              G_CALLBACK(guarded<&EngineNotifications::on_load_changed>), this));
}

EngineNotifications::~EngineNotifications() {
    for (gulong h : view_handlers_) g_signal_handler_disconnect(view_.get(), h);
    for (auto& [id, notification] : live_) g_signal_handlers_disconnect_by_data(notification.get(), this);
    live_.clear();
}

gboolean EngineNotifications::on_show(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
    auto* self = static_cast<EngineNotifications*>(data);
    // The engine tells no frame: its permission, granted to the web client's origin alone,
    // keeps other frames out; the page the top frame shows decides here.
    const gchar* uri = webkit_web_view_get_uri(view);
    if (!may_notify(uri ? uri : "", true, self->web_origin_)) {
        webkit_notification_close(notification);
        return TRUE;
    }
    self->show(notification);
    return TRUE;
}

void EngineNotifications::show(WebKitNotification* notification) {
    const std::uint64_t id = webkit_notification_get_id(notification);
    forget(id);
    live_[id].reset(WEBKIT_NOTIFICATION(g_object_ref(notification)));
    g_signal_connect(notification, "closed", G_CALLBACK(guarded<&EngineNotifications::on_page_closed>), this);
    const gchar* title = webkit_notification_get_title(notification);
    const gchar* body = webkit_notification_get_body(notification);
    const gchar* tag = webkit_notification_get_tag(notification);
    // The engine shows its "show" event itself.
    session_.show(PageKey{"", id}, PageNotification{title ? title : "", body ? body : "", tag ? tag : "", "", false});
}

void EngineNotifications::page_event(std::uint64_t id, PageNotificationEvent event) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    switch (event) {
        case PageNotificationEvent::Click: webkit_notification_clicked(it->second.get()); break;
        case PageNotificationEvent::Close: {
            GlibPtr<WebKitNotification> notification(WEBKIT_NOTIFICATION(g_object_ref(it->second.get())));
            // Delivers "close" to the page; our "closed" handler finds nothing left to withdraw.
            forget(id);
            webkit_notification_close(notification.get());
            break;
        }
        case PageNotificationEvent::Show:
        case PageNotificationEvent::Error: break;  // the engine fires its own
    }
}

void EngineNotifications::on_page_closed(WebKitNotification* notification, gpointer data) {
    auto* self = static_cast<EngineNotifications*>(data);
    const std::uint64_t id = webkit_notification_get_id(notification);
    self->session_.page_closed(PageKey{"", id});
    self->forget(id);
}

void EngineNotifications::on_load_changed(WebKitWebView*, int event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    static_cast<EngineNotifications*>(data)->session_.document_replaced();
}

void EngineNotifications::forget(std::uint64_t id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    g_signal_handlers_disconnect_by_data(it->second.get(), this);
    live_.erase(it);
}

// The desktop asks nothing of the user: authorised from the start.
ScriptNotifications::ScriptNotifications(GtkWindow* window, const AppIdentity& identity, std::string_view web_origin,
                                         RunScript run_script)
    : desktop_(window, identity), script_(desktop_, SystemAuthorization::Authorized) {
    script_.attach(
        {std::string(web_origin), [run = std::move(run_script)](const std::string& script) { run(script); }, nullptr});
}

}  // namespace nesk::gtk
