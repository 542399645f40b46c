#include "shell/gtk/web_view.hpp"

#include <webkit2/webkit2.h>

#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/app/fatal.hpp"
#include "shell/app/web_view_controller.hpp"
#include "shell/gtk/data_store.hpp"
#include "shell/gtk/drag_interception.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/ipc_relay.hpp"
#include "shell/gtk/mouse_buttons.hpp"
#include "shell/gtk/navigation_delegate.hpp"
#include "shell/gtk/notifications.hpp"
#include "shell/gtk/page_ui_delegate.hpp"
#include "shell/gtk/sandbox.hpp"
#include "shell/gtk/scheme_tasks.hpp"
#include "shell/gtk/signal_connections.hpp"
#include "shell/gtk/spelling.hpp"
#include "shell/gtk/user_scripts.hpp"
#include "shell/gtk/web_view_settings.hpp"
#include "shell/app/web_view_settings.hpp"

namespace nesk::gtk {

namespace {

// The window may still hold the widget: loading stops before the last reference goes.
void stop_and_release(WebKitWebView* view) {
    webkit_web_view_stop_loading(view);
    g_object_unref(view);
}

class EngineView final : public NativeWebView {
public:
    EngineView(GtkWindow* window, const WindowSpec& spec, WebViewSetup setup, EventLoop& loop,
               PageEventSink page_events, std::string_view window_label, const AppIdentity& identity,
               std::string_view web_origin, bool mock_capture_devices, NotificationApi notification_api)
        : window_(window) {
        const bool engine_notifications = notification_api == NotificationApi::Engine;
        if (!engine_notifications) {
            // The page script's notifications come in on the view's notification channel.
            script_notifications_.emplace(window_, identity, web_origin,
                                          [this](std::string script) { evaluate_script(std::move(script)); });
            setup.notification_permission = script_notifications_->permission();
            setup.notification_message = [this](std::string_view text, std::string_view frame_url, bool main_frame) {
                script_notifications_->heard(text, frame_url, main_frame);
            };
            setup.document_committed = [this] { script_notifications_->page_replaced(); };
        }
        controller_.emplace(loop, std::move(page_events),
                            WebViewController::Options{std::string(window_label), std::string(web_origin),
                                                       spec.dragDropEnabled, PageMessageRoute::Relayed},
                            setup, [this](const std::string& script) { run_script(script); });

        // A throw leaves through the members' own destructors, in the reverse of this order.
        GlibPtr<WebKitWebsiteDataManager> manager = make_website_data_manager(spec, identity.identifier);
        context_.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
        confine_web_context(context_.get(), identity.identifier);
        if (engine_notifications) grant_notifications_at_start(context_.get(), web_origin);
        schemes_ = SchemeTasks::install(context_.get(), std::move(setup.schemes), loop);

        content_.reset(webkit_user_content_manager_new());
        // Each channel's relay comes before the scripts that send on it; the relays hear only the
        // main frame, which they name by its own location.
        const std::vector<PageChannel> channels = controller_->channels(setup.notification_permission);
        for (const PageChannel& channel : channels) {
            relays_.emplace_back(
                content_.get(), channel.channel,
                [this, name = std::string(channel.channel.name)](std::string_view text, std::string_view frame_url) {
                    controller_->page_message(name, text, frame_url, true);
                });
        }
        for (const InitScript& script : setup.init_scripts)
            add_user_script(content_.get(), script.source, script.main_frame_only);
        for (const PageChannel& channel : channels) {
            if (channel.script) add_user_script(content_.get(), *channel.script, true);
        }
        if (engine_notifications) keep_decided_notification_permission(content_.get());

        GlibPtr<WebKitSettings> settings = make_web_view_settings(spec, mock_capture_devices);
        // Without it the engine's pages have no Notification API of their own.
        if (!engine_notifications) g_object_set(settings.get(), "enable-notifications", FALSE, nullptr);
        GlibPtr<WebKitWebsitePolicies> policies = make_website_policies();
        view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager", content_.get(),
                         "settings", settings.get(), "website-policies", policies.get(), nullptr))));

        navigation_.emplace(context_.get(), view_.get(), *controller_);
        page_ui_.emplace(window_, view_.get(), *controller_);
        history_buttons_.emplace(view_.get(), *controller_);
        first_map_ = signals_.connect(view_.get(), "map", G_CALLBACK(guarded<&EngineView::on_first_map>), this);
        first_load_ =
            signals_.connect(view_.get(), "load-changed", G_CALLBACK(guarded<&EngineView::on_first_load>), this);
        if (spec.dragDropEnabled) {
            drags_ = std::make_unique<DragInterception>(GTK_WIDGET(view_.get()),
                                                        [this](DragEvent event) { controller_->drag(event); });
        }

        if (spec.backgroundColor) {
            const Color& c = *spec.backgroundColor;
            GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
            webkit_web_view_set_background_color(view_.get(), &rgba);
        }
        if (spec.visible) {
            gtk_widget_show(GTK_WIDGET(view_.get()));
        } else {
            gtk_widget_set_no_show_all(GTK_WIDGET(view_.get()), TRUE);
        }
        if (engine_notifications) engine_notifications_.emplace(view_.get(), window_, identity, web_origin);
        if (auto url = initial_load_url(spec.url)) webkit_web_view_load_uri(view_.get(), url->c_str());
    }

    GtkWidget* widget() const override { return GTK_WIDGET(view_.get()); }
    WebKitWebView* webkit_view() const override { return view_.get(); }

    void evaluate_script(std::string script) override {
        assert_main_thread("evaluate a script in the web view");
        controller_->evaluate_script(std::move(script));
    }

    void reload() override {
        assert_main_thread("reload the web view");
        webkit_web_view_reload(view_.get());
    }

    std::optional<std::string> current_url() const override {
        const gchar* uri = webkit_web_view_get_uri(view_.get());
        if (uri == nullptr) return std::nullopt;
        return std::string(uri);
    }

    void execute_editing_command(const char* command) override {
        webkit_web_view_execute_editing_command(view_.get(), command);
    }

private:
    void run_script(const std::string& script) {
        webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }

    static void on_first_map(GtkWidget* widget, gpointer data) {
        auto* self = static_cast<EngineView*>(data);
        // Keystrokes go to the page from the start.
        gtk_widget_grab_focus(widget);
        self->signals_.disconnect(self->first_map_);
    }

    // Loading the dictionaries holds the main thread for tens of milliseconds (and a processor
    // as long): done once the first page's load has ended, whether it loaded or failed, so the
    // page's load never shares the machine with them.
    static void on_first_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_FINISHED) return;
        auto* self = static_cast<EngineView*>(data);
        self->signals_.disconnect(self->first_load_);
        enable_spelling(self->context_.get());
    }

    GtkWindow* window_;
    // Declared in the order they are made: each is released after everything that uses it.
    std::optional<ScriptNotifications> script_notifications_;
    std::optional<WebViewController> controller_;
    std::shared_ptr<SchemeTasks> schemes_;
    GlibPtr<WebKitWebContext> context_;
    GlibPtr<WebKitUserContentManager> content_;
    GlibPtr<WebKitWebView, stop_and_release> view_;
    std::list<IpcRelay> relays_;
    std::optional<NavigationDelegate> navigation_;
    std::optional<PageUiDelegate> page_ui_;
    std::optional<HistoryButtons> history_buttons_;
    SignalConnections signals_;
    gulong first_map_ = 0;
    gulong first_load_ = 0;
    std::unique_ptr<DragInterception> drags_;
    std::optional<EngineNotifications> engine_notifications_;
};

}  // namespace

std::unique_ptr<NativeWebView> create_web_view(GtkWindow* window, const WindowSpec& spec, WebViewSetup setup,
                                               EventLoop& loop, PageEventSink page_events,
                                               std::string_view window_label, const AppIdentity& identity,
                                               std::string_view web_origin, bool mock_capture_devices,
                                               NotificationApi notification_api) {
    if (!on_main_thread()) throw std::runtime_error("the web view can only be created on the main thread");
    return std::make_unique<EngineView>(window, spec, std::move(setup), loop, std::move(page_events), window_label,
                                        identity, web_origin, mock_capture_devices, notification_api);
}

}  // namespace nesk::gtk
