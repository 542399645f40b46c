// The page's notifications on the desktop's notification service (org.freedesktop.Notifications
// on the session bus): shown under NESK's name and icon, a click presents the window and reaches
// the page, a close reaches the page, and a page that goes takes its notifications with it.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_identity.hpp"
#include "config/desktop_identity.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/gtk/glib_ptr.hpp"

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

class DesktopNotifications {
public:
    DesktopNotifications(WebKitWebView* view, GtkWindow* window, const AppIdentity& identity,
                         std::string_view web_origin);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

private:
    struct PendingCall;

    static gboolean on_show(WebKitWebView* view, WebKitNotification* notification, gpointer self);
    static void on_page_closed(WebKitNotification* notification, gpointer self);
    static void on_load_changed(WebKitWebView* view, int event, gpointer self);
    static void on_signal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* iface,
                          const gchar* signal, GVariant* params, gpointer self);
    static void on_notify_reply(GObject* source, GAsyncResult* result, gpointer call);
    static void on_capabilities(GObject* source, GAsyncResult* result, gpointer call);

    void show(WebKitNotification* notification);
    void ask_capabilities(GDBusCallFlags flags, std::optional<NotificationTracker::PageId> then_notify);
    void notify(NotificationTracker::PageId id);
    void read_capabilities(GVariant* reply);
    void withdraw(NotificationTracker::DesktopId id);
    void close_in_page(NotificationTracker::PageId id);
    void forget(NotificationTracker::PageId id);
    void present_window(NotificationTracker::DesktopId id);

    GlibPtr<WebKitWebView> view_;
    GtkWindow* window_;
    DesktopIdentity desktop_;
    std::string web_origin_;
    GlibPtr<GDBusConnection> bus_;
    GlibPtr<GCancellable> cancellable_;
    std::vector<guint> subscriptions_;
    std::vector<gulong> view_handlers_;
    bool body_markup_ = true;  // escape until the service says it reads plain text
    bool capabilities_known_ = false;
    NotificationTracker tracker_;
    std::map<NotificationTracker::PageId, GlibPtr<WebKitNotification>> live_;
    std::map<NotificationTracker::DesktopId, std::string> activation_tokens_;
};

}  // namespace nesk::gtk
