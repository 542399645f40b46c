// The bare WebKitGTK shell of the shared performance folder, grown one item of NESK's engine set-up
// at a time, each item built with NESK's own code. It serves the same page and the same POST as
// the bare shell (bench://, body read, echoed with the headers a bridge answer carries), so the
// CPU a round trip costs can be read after each item: what an item adds is what NESK pays for it.
//
//     engine_bisect STEPS URL     (STEPS: how many items of kItems apply, 0 = the bare shell)
//     engine_bisect --list        (the items, one per line)
//
// bench/engine_bisect.py runs it under ../shared/perf/harness.py, step by step, beside NESK.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"
#include "assets/shell_scheme_handler.hpp"
#include "bridge/bridge.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/module_registry.hpp"
#include "config/app_context.hpp"
#include "config/build_context.hpp"
#include "shell/app/application_entry.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/gtk/data_store.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/ipc_relay.hpp"
#include "shell/gtk/main_loop.hpp"
#include "shell/gtk/notifications.hpp"
#include "shell/gtk/sandbox.hpp"
#include "shell/gtk/scheme_body.hpp"
#include "shell/gtk/scheme_tasks.hpp"
#include "shell/gtk/spelling.hpp"
#include "shell/gtk/user_scripts.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/web_view_settings.hpp"
#include "shell/linux/data_folders.hpp"
#include "shell/linux/ipc_relay.hpp"
#include "shell/policy/app_badge.hpp"
#include "shell/app/web_view_settings.hpp"

namespace {

using namespace nesk;

// In the order they are added; each step keeps every item before it.
enum Item : int {
    kSandbox = 1,     // the web content sandbox, with NESK's environment for web processes
    kDataManager,     // a website data manager with NESK's data and cache folders
    kCookies,         // persistent cookies (SQLite), after the store check
    kPageScripts,     // the user content manager: every page script NESK adds, and the relays
    kSchemes,         // the "shell" scheme beside bench://, both registered as NESK registers them
    kSpelling,        // spell checking, switched on once the first load has ended
    kNotifications,   // notification permissions at start, and the settled-permission script
    kSettings,        // NESK's web view settings
    kApplication,     // a GtkApplication registered on the session bus; the accessibility bus woken
    kMainLoopSource,  // NESK's event loop hooked into the main loop
    kBodyReader,      // the POST body read through NESK's body reader
    kSchemeTasks,     // bench:// served through NESK's scheme tasks (request, answer, headers)
    kWebView,         // NESK's own web view (gtk::create_web_view): every item above, its controller,
                      // its channels and its delegates
    kItemCount,
};

constexpr const char* kItems[] = {
    "",
    "web content sandbox",
    "website data manager and its folders",
    "persistent cookies",
    "page scripts in every frame, and their relays",
    "the shell scheme, registered secure and CORS-enabled",
    "spelling",
    "notification permissions",
    "web view settings",
    "GtkApplication on the session bus, accessibility bus",
    "the event loop's main-loop source",
    "body read through the body reader",
    "bench:// through the scheme tasks",
    "NESK's own web view, as the adapter builds it",
};
static_assert(sizeof kItems / sizeof kItems[0] == kItemCount);

int g_steps = 0;
bool on(Item item) { return g_steps >= item; }

// A bridge answer's headers, which the bare shell's echo carries.
constexpr std::pair<const char*, const char*> kAnswerHeaders[] = {
    {"Access-Control-Allow-Origin", "*"},
    {"Access-Control-Expose-Headers", "Shell-Response"},
    {"Content-Type", "text/plain"},
    {"Shell-Response", "error"},
};

// The answer the bare shell gives: the body echoed, with a bridge answer's headers.
void answer_raw(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body) {
    const gsize length = body.size();
    GBytes* bytes = g_bytes_new(body.data(), length);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : kAnswerHeaders) soup_message_headers_append(headers, name, value);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

std::vector<std::uint8_t> read_in_process(WebKitURISchemeRequest* request) {
    std::vector<std::uint8_t> body;
    if (GInputStream* in = webkit_uri_scheme_request_get_http_body(request)) {
        guint8 chunk[16384];
        gssize n;
        while ((n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, nullptr)) > 0)
            body.insert(body.end(), chunk, chunk + n);
        g_object_unref(in);
    }
    return body;
}

void on_bench(WebKitURISchemeRequest* request, gpointer) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::strcmp(method, "POST") != 0) {
        webkit_uri_scheme_request_finish_error(request,
                                               g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "POST only"));
        return;
    }
    if (!on(kBodyReader)) return answer_raw(request, read_in_process(request));
    BodyRead read = gtk::read_scheme_request_body(request);
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&read)) return answer_raw(request, std::move(*bytes));
    webkit_uri_scheme_request_finish_error(request, g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "unreadable"));
}

// The same answer through NESK's scheme tasks.
void echo_through_tasks(HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
    HttpResponse response;
    if (request.method != "POST") {
        response.status = 405;
        respond(std::move(response));
        return;
    }
    BodyRead read = read_body();
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&read)) response.body = std::move(*bytes);
    for (const auto& [name, value] : kAnswerHeaders) response.add_header(name, value);
    respond(std::move(response));
}

struct Run {
    std::shared_ptr<const AppContext> context;
    const WindowSpec* spec = nullptr;
    std::unique_ptr<EventLoop> loop;
    std::unique_ptr<gtk::MainLoopSource> source;
    std::unique_ptr<bridge::Bridge> page_bridge;
    std::string web_origin;
    std::string url;
    GtkApplication* application = nullptr;

    gtk::GlibPtr<WebKitWebContext> web_context;
    gtk::GlibPtr<WebKitUserContentManager> content;
    WebKitWebView* view = nullptr;
    std::shared_ptr<gtk::SchemeTasks> schemes;
    std::optional<gtk::IpcRelay> ipc_relay;
    std::optional<gtk::IpcRelay> badge_relay;
    std::unique_ptr<gtk::NativeWebView> web_view;  // the last step's
};

Run g_run;

const std::string& identifier() { return g_run.context->identity.identifier; }

gtk::GlibPtr<WebKitWebContext> make_context() {
    if (!on(kDataManager))
        return gtk::GlibPtr<WebKitWebContext>(WEBKIT_WEB_CONTEXT(g_object_ref(webkit_web_context_get_default())));
    const DataStoreChoice choice = choose_data_store(*g_run.spec);
    const Result<void> folders =
        prepare_data_folders(web_data_folders(choice, g_get_user_data_dir(), g_get_user_cache_dir(), identifier()));
    if (!folders) {
        std::fprintf(stderr, "%s\n", folders.error.c_str());
        std::exit(1);
    }
    gtk::GlibPtr<WebKitWebsiteDataManager> manager;
    if (on(kCookies)) {
        manager = gtk::make_website_data_manager(*g_run.spec, identifier());
    } else {
        auto dirs = data_store_directories(choice, g_get_user_data_dir(), g_get_user_cache_dir(), identifier());
        manager.reset(webkit_website_data_manager_new("base-data-directory", dirs->data.c_str(), "base-cache-directory",
                                                      dirs->cache.c_str(), nullptr));
    }
    return gtk::GlibPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(manager.get()));
}

void on_first_load(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    static bool done = false;
    if (done) return;
    done = true;
    gtk::enable_spelling(g_run.web_context.get());
}

// The last step: the web view exactly as NESK builds it, serving bench:// beside its own schemes.
void build_nesk_web_view(GtkWindow* window) {
    Run& r = g_run;
    WindowSpec spec = *r.spec;
    spec.url = WindowUrl::external(r.url);
    WebViewSetup setup;
    setup.schemes.push_back({"bench", &echo_through_tasks});
    setup.schemes.push_back({"shell", assets::make_shell_scheme_handler(assets::packaged_assets(), r.web_origin, {})});
    setup.ipc_message = [](std::string_view text, std::string_view frame_url) {
        g_run.page_bridge->handle_page_message("main", text, frame_url);
    };
    setup.init_scripts = r.page_bridge->page_scripts("main", "main", ipc_forward_js());
    setup.app_badge = [](AppBadge) {};
    r.web_view = gtk::create_web_view(window, spec, std::move(setup), *r.loop, PageEventSink{}, "main",
                                      r.context->identity, r.web_origin, false);
    // The bare shell's own handler, which its other page kinds use.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        webkit_web_view_get_user_content_manager(r.web_view->webkit_view()), "echo", nullptr);
    gtk_container_add(GTK_CONTAINER(window), r.web_view->widget());
}

void build_web_view(GtkWindow* window) {
    if (on(kWebView)) return build_nesk_web_view(window);
    Run& r = g_run;
    r.web_context = make_context();
    if (on(kSandbox)) gtk::confine_web_context(r.web_context.get(), identifier());
    if (on(kNotifications)) gtk::grant_notifications_at_start(r.web_context.get(), r.web_origin);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(r.web_context.get());
    if (on(kSchemeTasks)) {
        std::vector<SchemeRegistration> schemes;
        schemes.push_back({"bench", &echo_through_tasks});
        schemes.push_back({"shell", assets::make_shell_scheme_handler(assets::packaged_assets(), r.web_origin, {})});
        r.schemes = gtk::SchemeTasks::install(r.web_context.get(), std::move(schemes), *r.loop);
    } else {
        webkit_web_context_register_uri_scheme(r.web_context.get(), "bench", &on_bench, nullptr, nullptr);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");
        webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
        if (on(kSchemes)) {
            std::vector<SchemeRegistration> schemes;
            schemes.push_back(
                {"shell", assets::make_shell_scheme_handler(assets::packaged_assets(), r.web_origin, {})});
            r.schemes = gtk::SchemeTasks::install(r.web_context.get(), std::move(schemes), *r.loop);
        }
    }

    r.content.reset(webkit_user_content_manager_new());
    if (on(kPageScripts)) {
        r.ipc_relay.emplace(r.content.get(), kIpcChannel, [](std::string_view text, std::string_view frame_url) {
            g_run.page_bridge->handle_page_message("main", text, frame_url);
        });
        for (const InitScript& script : r.page_bridge->page_scripts("main", "main", ipc_forward_js()))
            gtk::add_user_script(r.content.get(), script.source, script.main_frame_only);
    }
    if (on(kNotifications)) gtk::keep_decided_notification_permission(r.content.get());
    if (on(kPageScripts)) {
        if (auto script = app_badge_script(r.web_origin, relayed_send_js(kAppBadgeChannel))) {
            r.badge_relay.emplace(r.content.get(), kAppBadgeChannel, [](std::string_view, std::string_view) {});
            gtk::add_user_script(r.content.get(), *script, true);
        }
    }
    // The bare shell's own handler, which its other page kinds use.
    webkit_user_content_manager_register_script_message_handler_with_reply(r.content.get(), "echo", nullptr);

    gtk::GlibPtr<WebKitSettings> settings = on(kSettings) ? gtk::make_web_view_settings(*r.spec, false)
                                                          : gtk::GlibPtr<WebKitSettings>(webkit_settings_new());
    r.view = WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", r.web_context.get(), "user-content-manager",
                                       r.content.get(), "settings", settings.get(), nullptr)));
    if (on(kSpelling)) g_signal_connect(r.view, "load-changed", G_CALLBACK(on_first_load), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(r.view));
    webkit_web_view_load_uri(r.view, r.url.c_str());
}

GtkWidget* make_window(GtkApplication* application) {
    GtkWidget* window = application ? gtk_application_window_new(application) : gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "PeerBench");
    gtk_window_set_default_size(GTK_WINDOW(window), 1080, 780);
    return window;
}

void on_activate(GApplication* application, gpointer) {
    GtkWidget* window = make_window(GTK_APPLICATION(application));
    build_web_view(GTK_WINDOW(window));
    gtk_widget_show_all(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (int i = 1; i < kItemCount; ++i) std::printf("%d %s\n", i, kItems[i]);
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_bisect STEPS URL | --list\n");
        return 2;
    }
    g_steps = std::atoi(argv[1]);
    Run& r = g_run;
    r.url = argv[2];
    r.context = std::make_shared<const AppContext>(build_app_context(assets::packaged_assets()));
    r.spec = &r.context->config.windowSpecs.at(0);
    r.web_origin = web_origin_of(*r.spec);
    r.loop = std::make_unique<EventLoop>();

    auto modules = std::make_shared<bridge::ModuleRegistry>();
    (void)bridge::register_builtin_modules(*modules);
    auto channel_data = bridge::make_channel_data_queue();
    (void)bridge::register_channel_module(*modules, channel_data);
    (void)modules->initialise_all();
    bridge::PageScriptSettings script_settings;
    script_settings.freeze_object_prototype = r.context->config.security.freezeObjectPrototype;
    script_settings.plugin_global_scripts = r.context->plugin_global_scripts;
    r.page_bridge = std::make_unique<bridge::Bridge>(
        bridge::BridgeKey::generate(), r.context->access, modules,
        [](std::string_view) -> WebViewHandle* { return nullptr; }, "linux", std::move(script_settings));

    if (on(kSandbox)) gtk::begin_web_content_sandbox(identifier());
    if (on(kMainLoopSource)) {
        r.loop->attach({.wake = [] { gtk::MainLoopSource::wake(); }, .stop = [] { std::exit(0); }});
        r.source = std::make_unique<gtk::MainLoopSource>(*r.loop);
        r.loop->launch_finished();
    }
    if (on(kApplication)) {
        gtk::GlibPtr<GtkApplication> application(
            gtk_application_new("chat.nesk.bench-bisect", G_APPLICATION_NON_UNIQUE));
        g_object_set(application.get(), "register-session", TRUE, nullptr);
        g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), nullptr);
        g_application_register(G_APPLICATION(application.get()), nullptr, nullptr);
        gtk::wake_accessibility_bus(g_application_get_dbus_connection(G_APPLICATION(application.get())));
        g_application_hold(G_APPLICATION(application.get()));
        return g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    }
    gtk_init(&argc, &argv);
    GtkWidget* window = make_window(nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    build_web_view(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
