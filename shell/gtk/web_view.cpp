#include "shell/gtk/web_view.hpp"

#include <webkit2/webkit2.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/fatal.hpp"
#include "shell/gtk/drag_interception.hpp"
#include "shell/gtk/ipc_relay.hpp"
#include "shell/gtk/notifications.hpp"
#include "shell/gtk/sandbox.hpp"
#include "shell/gtk/scheme_tasks.hpp"
#include "shell/gtk/spelling.hpp"
#include "shell/media_permission.hpp"
#include "shell/mouse_buttons.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/pending_script_queue.hpp"
#include "shell/web_view_settings.hpp"
#include "shell/web_view_ui_policy.hpp"

namespace nesk::gtk {

namespace {

// X11 numbers of the back and forward mouse buttons.
constexpr guint kX11BackButton = 8;
constexpr guint kX11ForwardButton = 9;

template <typename T>
struct GObjectPtr {
    T* p = nullptr;
    GObjectPtr() = default;
    explicit GObjectPtr(T* owned) : p(owned) {}
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    ~GObjectPtr() {
        if (p) g_object_unref(p);
    }
};

WebKitWebsiteDataManager* make_data_manager(const WindowSpec& spec, std::string_view app_identifier) {
    DataStoreChoice choice = choose_data_store(spec);
    if (choice.kind == DataStoreChoice::Kind::NonPersistent) return webkit_website_data_manager_new_ephemeral();
    auto dirs = data_store_directories(choice, g_get_user_data_dir(), g_get_user_cache_dir(), app_identifier);
    if (!dirs) throw std::runtime_error("the application identifier cannot name the web data folders");
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", dirs->data.c_str(), "base-cache-directory", dirs->cache.c_str(), nullptr);
    // Without this the engine keeps cookies in memory only, and every run starts signed out.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                 dirs->cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

WebKitSettings* make_settings(const WindowSpec& spec) {
    WebKitSettings* s = webkit_settings_new();
    constexpr FixedWebViewSettings fixed = kFixedWebViewSettings;
    webkit_settings_set_media_playback_requires_user_gesture(s, fixed.media_playback_requires_user_gesture);
    webkit_settings_set_enable_back_forward_navigation_gestures(s, fixed.back_forward_gestures);
    webkit_settings_set_enable_tabs_to_links(s, fixed.tab_focuses_links);
    webkit_settings_set_enable_developer_extras(s, fixed.developer_extras);
    // Camera and microphone exist for the page, as in the platform's default engine; whether
    // a request is granted is decided per origin below.
    webkit_settings_set_enable_media_stream(s, TRUE);
    webkit_settings_set_enable_webrtc(s, TRUE);
    // Page scripts only: the shell's own user scripts and evaluations keep running.
    webkit_settings_set_enable_javascript_markup(s, !spec.javascriptDisabled);
    if (spec.userAgent) webkit_settings_set_user_agent(s, spec.userAgent->c_str());
    return s;
}

class Host final : public WebViewHost {
public:
    Host(GtkWindow* window, const WindowSpec& spec, WebViewHooks hooks, EventLoop& loop, PageEventSink page_events,
         std::string_view window_label, std::string_view app_identifier, std::string_view web_origin)
        : window_(window),
          loop_(loop),
          page_events_(std::move(page_events)),
          window_label_(window_label),
          web_origin_(web_origin),
          ipc_message_(std::move(hooks.ipc_message)),
          pending_([this](const std::string& script) { run_script(script); }) {
        try {
            build(spec, std::move(hooks), app_identifier);
        } catch (...) {
            release();
            throw;
        }
    }

    ~Host() override { release(); }

private:
    void build(const WindowSpec& spec, WebViewHooks hooks, std::string_view app_identifier) {
        GObjectPtr<WebKitWebsiteDataManager> manager(make_data_manager(spec, app_identifier));
        context_ = webkit_web_context_new_with_website_data_manager(manager.p);
        confine_web_context(context_, app_identifier);
        grant_notifications_at_start(context_, web_origin_);
        enable_spelling(context_);
        schemes_ = SchemeTasks::install(context_, std::move(hooks.schemes), loop_);
        connect(context_, "download-started", G_CALLBACK(&Host::on_download_started));

        content_ = webkit_user_content_manager_new();
        install_scripts(hooks.init_scripts);
        keep_decided_notification_permission(content_);
        connect(content_, "script-message-received::ipc", G_CALLBACK(&Host::on_ipc_message));

        GObjectPtr<WebKitSettings> settings(make_settings(spec));
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                             content_, "settings", settings.p, nullptr));
        g_object_ref_sink(view_);

        connect(view_, "decide-policy", G_CALLBACK(&Host::on_decide_policy));
        connect(view_, "create", G_CALLBACK(&Host::on_create));
        connect(view_, "script-dialog", G_CALLBACK(&Host::on_script_dialog));
        connect(view_, "run-file-chooser", G_CALLBACK(&Host::on_file_chooser));
        connect(view_, "permission-request", G_CALLBACK(&Host::on_permission_request));
        connect(view_, "web-process-terminated", G_CALLBACK(&Host::on_process_terminated));
        connect(view_, "load-changed", G_CALLBACK(&Host::on_load_changed));
        connect(view_, "load-failed", G_CALLBACK(&Host::on_load_failed));
        connect(view_, "authenticate", G_CALLBACK(&Host::on_authenticate));
        connect(view_, "print", G_CALLBACK(&Host::on_print));
        connect(view_, "button-press-event", G_CALLBACK(&Host::on_button));
        connect(view_, "button-release-event", G_CALLBACK(&Host::on_button));
        map_handler_ = connect(view_, "map", G_CALLBACK(&Host::on_first_map));

        if (spec.dragDropEnabled) {
            drags_ = std::make_unique<DragInterception>(GTK_WIDGET(view_), [this](DragEvent event) { report_drag(std::move(event)); });
        }
        if (spec.backgroundColor) {
            const Color& c = *spec.backgroundColor;
            GdkRGBA rgba{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
            webkit_web_view_set_background_color(view_, &rgba);
        }
        if (spec.visible) {
            gtk_widget_show(GTK_WIDGET(view_));
        } else {
            gtk_widget_set_no_show_all(GTK_WIDGET(view_), TRUE);
        }
        if (auto url = initial_load_url(spec.url)) webkit_web_view_load_uri(view_, url->c_str());
    }

    void release() {
        drags_.reset();
        // The window may still hold the widget; it must not call back into this host.
        for (auto& [object, id] : handlers_) g_signal_handler_disconnect(object, id);
        handlers_.clear();
        if (view_) {
            webkit_web_view_stop_loading(view_);
            g_object_unref(view_);
            view_ = nullptr;
        }
        if (content_) g_object_unref(content_);
        content_ = nullptr;
        if (context_) g_object_unref(context_);
        context_ = nullptr;
    }

public:
    GtkWidget* widget() const override { return GTK_WIDGET(view_); }
    WebKitWebView* webkit_view() const override { return view_; }

    void evaluate_script(std::string script) override {
        assert_main_thread("evaluate a script in the web view");
        pending_.evaluate(std::move(script));
    }

    void reload() override {
        assert_main_thread("reload the web view");
        webkit_web_view_reload(view_);
    }

    std::optional<std::string> current_url() const override {
        const gchar* uri = webkit_web_view_get_uri(view_);
        if (uri == nullptr) return std::nullopt;
        return std::string(uri);
    }

    void execute_editing_command(const char* command) override {
        webkit_web_view_execute_editing_command(view_, command);
    }

private:
    gulong connect(gpointer object, const char* signal, GCallback callback) {
        gulong id = g_signal_connect(object, signal, callback, this);
        handlers_.emplace_back(object, id);
        return id;
    }

    void install_scripts(const std::vector<InitScript>& scripts) {
        // The relay comes first so window.ipc works from the page's first script on.
        WebKitUserScript* relay = webkit_user_script_new_for_world(
            std::string(kIpcRelayScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kIpcRelayWorld, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_, relay);
        webkit_user_script_unref(relay);
        if (!webkit_user_content_manager_register_script_message_handler_in_world(content_, "ipc", kIpcRelayWorld)) {
            throw std::runtime_error("failed to register the \"ipc\" page-message handler");
        }
        for (const auto& s : scripts) {
            WebKitUserScript* script = webkit_user_script_new(
                s.source.c_str(),
                s.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content_, script);
            webkit_user_script_unref(script);
        }
    }

    void run_script(const std::string& script) {
        webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }

    void report_drag(DragEvent event) {
        // The page event goes out from the event loop, never from inside the drag callback.
        PageEvent page_event = drag_page_event(event, window_label_);
        PageEventSink sink = page_events_;
        loop_.post([sink, page_event] {
            if (sink) sink(page_event);
        });
    }

    static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
        if (decide_download_start(false) == DownloadStartPolicy::Cancel) webkit_download_cancel(download);
    }

    static void on_ipc_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Host*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_object(value)) return;
        JSCValue* text = jsc_value_object_get_property(value, "text");
        JSCValue* url = jsc_value_object_get_property(value, "url");
        if (jsc_value_is_string(text) && jsc_value_is_string(url) && self->ipc_message_) {
            gchar* t = jsc_value_to_string(text);
            gchar* u = jsc_value_to_string(url);
            try {
                self->ipc_message_(t, u);
            } catch (const std::exception& e) {
                g_free(t);
                g_free(u);
                g_object_unref(text);
                g_object_unref(url);
                fatal(std::string("the page-message handler failed: ") + e.what());
            }
            g_free(t);
            g_free(u);
        }
        g_object_unref(text);
        g_object_unref(url);
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) {
        switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            // This engine reports a download link as a plain navigation and then as a
            // download start, where it is cancelled.
            NavigationActionPolicy policy =
                decide_navigation_action(false, false, uri ? uri : "", NavigationCheck{});
            if (policy == NavigationActionPolicy::Allow) {
                webkit_policy_decision_use(decision);
            } else if (policy == NavigationActionPolicy::Download) {
                webkit_policy_decision_download(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            if (!kOpensNewWindows) webkit_policy_decision_ignore(decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            const bool can_show =
                webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision));
            if (decide_navigation_response(can_show, false) == NavigationResponsePolicy::Download) {
                webkit_policy_decision_download(decision);
            } else {
                webkit_policy_decision_use(decision);
            }
            return TRUE;
        }
        }
        return FALSE;
    }

    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
        ScriptDialogKind kind = ScriptDialogKind::Alert;
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT: kind = ScriptDialogKind::Alert; break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: kind = ScriptDialogKind::Confirm; break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT: kind = ScriptDialogKind::Prompt; break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: kind = ScriptDialogKind::BeforeUnload; break;
        }
        ScriptDialogAnswer answer = answer_script_dialog(kind);
        if (kind == ScriptDialogKind::Confirm || kind == ScriptDialogKind::BeforeUnload) {
            webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed);
        } else if (kind == ScriptDialogKind::Prompt && answer.prompt_text) {
            webkit_script_dialog_prompt_set_text(dialog, answer.prompt_text->c_str());
        }
        return TRUE;
    }

    static gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
        auto* self = static_cast<Host*>(data);
        g_object_ref(request);
        GtkFileChooserNative* chooser =
            gtk_file_chooser_native_new(nullptr, self->window_, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser),
                                             webkit_file_chooser_request_get_select_multiple(request));
        // No filter: the page's accept attribute does not narrow what the user may pick.
        if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
            GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
            std::vector<const gchar*> files;
            for (GSList* n = names; n != nullptr; n = n->next) files.push_back(static_cast<const gchar*>(n->data));
            files.push_back(nullptr);
            webkit_file_chooser_request_select_files(request, files.data());
            g_slist_free_full(names, g_free);
        } else {
            webkit_file_chooser_request_cancel(request);
        }
        g_object_unref(chooser);
        g_object_unref(request);
        return TRUE;
    }

    static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
        auto* self = static_cast<Host*>(data);
        PermissionKind kind = PermissionKind::Other;
        if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
            auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
            if (!webkit_user_media_permission_is_for_display_device(media)) kind = PermissionKind::UserMedia;
        } else if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
            kind = PermissionKind::Notification;
        }
        // The request names no origin; the page the main frame shows stands for it.
        if (grant_permission(kind, self->committed_url_, self->web_origin_)) {
            webkit_permission_request_allow(request);
        } else {
            webkit_permission_request_deny(request);
        }
        return TRUE;
    }

    static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
        if (on_content_process_terminated() == ContentProcessAction::Reload) webkit_web_view_reload(view);
    }

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        if (event != WEBKIT_LOAD_COMMITTED) return;
        auto* self = static_cast<Host*>(data);
        const gchar* uri = webkit_web_view_get_uri(view);
        self->committed_url_ = uri ? uri : "";
        self->pending_.navigation_committed(self->committed_url_);
    }

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
        // Handled: the engine's error page is not loaded.
        return nesk::on_load_failed() == LoadFailureAction::LeaveView;
    }

    static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
        if (answer_authentication_challenge() == AuthenticationAnswer::ContinueWithoutCredentials)
            webkit_authentication_request_authenticate(request, nullptr);
        return TRUE;
    }

    static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return !kPrintsPages; }

    static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<Host*>(data);
        if (event->button != kX11BackButton && event->button != kX11ForwardButton) return FALSE;
        // Double and triple presses arrive as extra events after the plain ones; the click
        // count is carried by the plain events instead.
        if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
        self->dispatch_history_button(event);
        return TRUE;
    }

    void dispatch_history_button(const GdkEventButton* event) {
        HistoryButtonEvent e;
        e.button = event->button == kX11BackButton ? HistoryButton::Back : HistoryButton::Forward;
        e.release = event->type == GDK_BUTTON_RELEASE;
        const int own_bit = static_cast<int>(e.button);
        if (!e.release) {
            gint double_click_ms = 400;
            g_object_get(gtk_widget_get_settings(GTK_WIDGET(view_)), "gtk-double-click-time", &double_click_ms, nullptr);
            const bool repeat = last_history_button_ == event->button &&
                                event->time - last_history_press_ <= static_cast<guint32>(double_click_ms);
            click_count_ = repeat ? click_count_ + 1 : 1;
            last_history_button_ = event->button;
            last_history_press_ = event->time;
            history_buttons_down_ |= pressed_button_bit(own_bit);
        } else {
            history_buttons_down_ &= ~pressed_button_bit(own_bit);
        }
        std::uint32_t buttons = history_buttons_down_;
        if (event->state & GDK_BUTTON1_MASK) buttons |= pressed_button_bit(0);
        if (event->state & GDK_BUTTON3_MASK) buttons |= pressed_button_bit(1);
        if (event->state & GDK_BUTTON2_MASK) buttons |= pressed_button_bit(2);
        e.buttons = buttons;
        e.x = event->x;
        e.y = event->y;
        e.click_count = click_count_;
        e.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
        e.alt = (event->state & GDK_MOD1_MASK) != 0;
        e.shift = (event->state & GDK_SHIFT_MASK) != 0;
        e.meta = (event->state & (GDK_SUPER_MASK | GDK_META_MASK)) != 0;
        evaluate_script(history_button_script(e));
    }

    static void on_first_map(GtkWidget* widget, gpointer data) {
        auto* self = static_cast<Host*>(data);
        // Keystrokes go to the page from the start.
        gtk_widget_grab_focus(widget);
        g_signal_handler_disconnect(widget, self->map_handler_);
        std::erase_if(self->handlers_, [self](const auto& h) { return h.second == self->map_handler_; });
    }

    GtkWindow* window_;
    EventLoop& loop_;
    PageEventSink page_events_;
    std::string window_label_;
    std::string web_origin_;
    std::string committed_url_;  // the page the main frame shows; empty before the first commit
    PageMessageHandler ipc_message_;
    PendingScriptQueue pending_;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::shared_ptr<SchemeTasks> schemes_;
    std::unique_ptr<DragInterception> drags_;
    std::vector<std::pair<gpointer, gulong>> handlers_;
    gulong map_handler_ = 0;
    guint last_history_button_ = 0;
    guint32 last_history_press_ = 0;
    std::int64_t click_count_ = 0;
    std::uint32_t history_buttons_down_ = 0;
};

}  // namespace

std::unique_ptr<WebViewHost> create_web_view(GtkWindow* window, const WindowSpec& spec, WebViewHooks hooks,
                                             EventLoop& loop, PageEventSink page_events,
                                             std::string_view window_label, std::string_view app_identifier,
                                             std::string_view web_origin) {
    if (!on_main_thread()) throw std::runtime_error("the web view can only be created on the main thread");
    return std::make_unique<Host>(window, spec, std::move(hooks), loop, std::move(page_events), window_label,
                                  app_identifier, web_origin);
}

}  // namespace nesk::gtk
