// The page's notifications on the desktop's notification service (org.freedesktop.Notifications
// on the session bus): shown under NESK's name and icon, a click presents the window and reaches
// the page, a close reaches the page, and a page that goes takes its notifications with it. The
// page makes them with the engine's own Notification API (EngineNotifications), or with NESK's
// page script where the engine's is switched off (ScriptNotifications); what happens to them is
// kept and decided by the core's NotificationSession either way.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_identity.hpp"
#include "config/desktop_identity.hpp"
#include "shell/app/notification_session.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/linux/desktop_notification.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitNotification WebKitNotification;

namespace nesk::gtk {

// Gives the web client's origin the notification permission before `context` starts its first
// web process, so the page reads "granted" from its first load on.
void grant_notifications_at_start(WebKitWebContext* context, std::string_view web_origin);

// Adds the page script that keeps a decided notification permission when the page asks again.
void keep_decided_notification_permission(WebKitUserContentManager* content);

// The desktop's notification service for a session: each page notification sent, replaced and
// withdrawn, and what the service reports of it handed back to the session.
class DesktopNotifications final : public NotificationSystem {
public:
    DesktopNotifications(GtkWindow* window, const AppIdentity& identity);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void post(const PageKey& page, const PageNotification& notification, std::optional<SystemId> replaces) override;
    bool drop_unsent(const PageKey& page) override { return waiting_.erase(page) > 0; }
    std::vector<PageKey> drop_all_unsent() override;
    void withdraw(SystemId id) override;
    void present(SystemId id) override;

private:
    struct PendingCall;
    struct Waiting {
        PageNotification notification;
        SystemId replaces = 0;
    };

    static void on_signal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                          const gchar* signal, GVariant* params, gpointer self);
    static void on_notify_reply(GObject* source, GAsyncResult* result, gpointer call);
    static void on_capabilities(GObject* source, GAsyncResult* result, gpointer call);

    void ask_capabilities(GDBusCallFlags flags, std::optional<PageKey> then_notify);
    void notify(const PageKey& page);
    void read_capabilities(GVariant* reply);

    GtkWindow* window_;
    DesktopIdentity desktop_;
    GlibPtr<GDBusConnection> bus_;
    GlibPtr<GCancellable> cancellable_;
    std::vector<guint> subscriptions_;
    bool body_markup_ = true;  // escape until the service says it reads plain text
    bool capabilities_known_ = false;
    std::map<PageKey, Waiting> waiting_;  // shown by the page, Notify not sent yet
    std::map<SystemId, std::string> activation_tokens_;
};

// The engine's own Notification API: its notifications on the desktop.
class EngineNotifications {
public:
    EngineNotifications(WebKitWebView* view, GtkWindow* window, const AppIdentity& identity,
                        std::string_view web_origin);
    ~EngineNotifications();
    EngineNotifications(const EngineNotifications&) = delete;
    EngineNotifications& operator=(const EngineNotifications&) = delete;

private:
    static gboolean on_show(WebKitWebView* view, WebKitNotification* notification, gpointer self);
    static void on_page_closed(WebKitNotification* notification, gpointer self);
    static void on_load_changed(WebKitWebView* view, int event, gpointer self);

    void show(WebKitNotification* notification);
    void page_event(std::uint64_t id, PageNotificationEvent event);
    void forget(std::uint64_t id);

    GlibPtr<WebKitWebView> view_;
    std::string web_origin_;
    std::vector<gulong> view_handlers_;
    std::map<std::uint64_t, GlibPtr<WebKitNotification>> live_;
    DesktopNotifications desktop_;
    NotificationSession session_;
};

// NESK's page script of the web's Notification API (shell/scripts/notification.js) for an engine
// whose own is switched off: the web view's notification channel brings its messages here, the
// page's answers go back as scripts. The desktop's service asks no permission of its own, so the
// web client's pages hold it from the start, as with the engine's API.
class ScriptNotifications {
public:
    using RunScript = std::function<void(std::string)>;

    // `run_script` runs a script in the top frame's document.
    ScriptNotifications(GtkWindow* window, const AppIdentity& identity, std::string_view web_origin,
                        RunScript run_script);
    ScriptNotifications(const ScriptNotifications&) = delete;
    ScriptNotifications& operator=(const ScriptNotifications&) = delete;

    // The permission new documents start from.
    NotificationPermission permission() const { return script_.permission(); }
    // A message of the page script, from the top frame at `frame_url`.
    void heard(std::string_view text, std::string_view frame_url, bool main_frame) {
        script_.heard(text, frame_url, main_frame);
    }
    // The top frame committed a new document.
    void page_replaced() { script_.document_replaced(); }

private:
    DesktopNotifications desktop_;
    PageScriptNotifications script_;
};

}  // namespace nesk::gtk
