#include "shell/app/application_entry.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "config/desktop_identity.hpp"
#include "shell/app/application_core.hpp"
#include "shell/app/fatal.hpp"
#include "shell/gtk/application_appearance.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/launcher_entry.hpp"
#include "shell/gtk/main_loop.hpp"
#include "shell/gtk/menu.hpp"
#include "shell/gtk/sandbox.hpp"
#include "shell/gtk/termination_signals.hpp"
#include "shell/gtk/web_view.hpp"
#include "shell/gtk/window.hpp"
#include "shell/linux/base_directories.hpp"
#include "shell/linux/data_folders.hpp"
#include "shell/linux/ipc_relay.hpp"
#include "shell/linux/runtime_leftovers.hpp"
#include "shell/app/menu_model.hpp"
#include "shell/app/window_attributes.hpp"

namespace nesk::gtk {
namespace {

// Leaves only valid values in the XDG base-directory variables. GLib keeps the first reading of
// each for the whole run, and the libraries below the toolkit and the engine's processes read
// them on their own, so this comes before any of them has looked.
void keep_base_directory_rules() {
    const auto lookup = [](std::string_view name) -> std::optional<std::string> {
        const char* value = g_getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const EnvironmentChange& change : base_directory_environment_changes(lookup)) {
        if (change.value)
            g_setenv(change.name.c_str(), change.value->c_str(), TRUE);
        else
            g_unsetenv(change.name.c_str());
    }
}

// The icon refers to the compiled-in pixels, which outlive the application.
GdkPixbuf* pixbuf_of(const std::optional<RgbaImage>& image) {
    if (!image || image->width == 0 || image->height == 0 ||
        image->rgba.size() < std::size_t{image->width} * image->height * 4)
        return nullptr;
    return gdk_pixbuf_new_from_data(image->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image->width),
                                    static_cast<int>(image->height), static_cast<int>(image->width * 4), nullptr,
                                    nullptr);
}

class Application final : private ApplicationPlatform {
public:
    Application(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks)
        : context_(context), loop_(loop), core_(std::move(context), loop, std::move(hooks), *this) {}

    int run() {
        // What of the engine's is in the runtime folder before it starts anything.
        const RuntimeFolderNote runtime_folder = note_runtime_folder(g_get_user_runtime_dir(), ::getpid());
        // Before the toolkit starts threads: it sets environment variables web content inherits.
        begin_web_content_sandbox(context_->identity.identifier);
        // The toolkit's font library reads the font configuration on a thread of its own from the
        // moment its font map exists. Made now, that read overlaps the toolkit's start instead of
        // holding up the window's first text.
        pango_cairo_font_map_get_default();
        // Program name, window class and application id match the launcher entry, so the
        // desktop shows the entry's name and icon for the window.
        const DesktopIdentity desktop = desktop_identity(context_->identity);
        if (!g_get_prgname() && !desktop.program_name.empty()) g_set_prgname(desktop.program_name.c_str());
        if (!desktop.display_name.empty()) g_set_application_name(desktop.display_name.c_str());

        const char* id =
            g_application_id_is_valid(desktop.application_id.c_str()) ? desktop.application_id.c_str() : nullptr;
        app_.reset(gtk_application_new(id, G_APPLICATION_DEFAULT_FLAGS));
        // Known to the desktop's session manager, whose session end quits through the same path.
        g_object_set(app_.get(), "register-session", TRUE, nullptr);
        g_signal_connect(app_.get(), "activate", G_CALLBACK(guarded<&on_activate>), this);
        register_application();

        if (g_application_get_is_remote(application())) {
            // Another NESK already runs in this session: it presents its window on "activate".
            g_application_run(application(), 0, nullptr);
            return 0;
        }

        wake_accessibility_bus(g_application_get_dbus_connection(application()));
        const int status = core_.run();
        // The windows, and with them the engine's processes, are gone.
        remove_engine_leftovers(runtime_folder);
        return status;
    }

private:
    GApplication* application() const { return G_APPLICATION(app_.get()); }

    EventLoop::RunLoopControl attach_run_loop() override {
        source_ = std::make_unique<MainLoopSource>(loop_);
        return {.wake = [] { MainLoopSource::wake(); }, .stop = [this] { g_application_quit(application()); }};
    }

    void run_until_stopped() override {
        // Logging out or shutting down ends the program as Quit does: the desktop's session
        // manager (through the toolkit) or the system sends SIGTERM; a terminal sends SIGINT or
        // SIGHUP.
        TerminationWatch signals([this] { loop_.terminate(); });
        // The application ends when the event loop says so, never because its last window went.
        g_application_hold(application());
        g_application_run(application(), 0, nullptr);
    }

    void register_application() {
        GError* error = nullptr;
        if (g_application_register(application(), nullptr, &error)) return;
        // A session bus that refuses the name: run as a copy of our own rather than not at all.
        g_clear_error(&error);
        g_application_set_flags(application(), G_APPLICATION_NON_UNIQUE);
        if (g_application_register(application(), nullptr, &error)) return;
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        fail_run(message);
    }

    static void on_activate(GApplication*, gpointer self) { static_cast<Application*>(self)->activate(); }

    void activate() {
        if (loop_.launched()) {
            // A second launch in the session: bring the running window forward instead.
            bool any_visible = false;
            for (WindowId id : loop_.windows().ids())
                if (Window* w = find_window(id)) any_visible = any_visible || w->visible();
            loop_.reopen(any_visible);
            for (WindowId id : loop_.windows().ids())
                if (Window* w = find_window(id)) w->present();
            return;
        }
        // The toolkit's start-up sets the class from the program name, capitalised.
        const DesktopIdentity desktop = desktop_identity(context_->identity);
        if (g_strcmp0(g_get_prgname(), desktop.program_name.c_str()) == 0)
            gdk_set_program_class(desktop.window_class.c_str());
        menu_ = build_application_menu(context_->identity);
        icon_.reset(pixbuf_of(context_->default_window_icon));
        if (icon_) gtk_window_set_default_icon(icon_.get());
        appearance_ =
            std::make_unique<DesktopAppearanceWatcher>(g_application_get_dbus_connection(application()),
                                                       [this](Theme theme) { loop_.system_theme_observed(theme); });
        launcher_entry_ = std::make_unique<LauncherEntry>(g_application_get_dbus_connection(application()), desktop,
                                                          [this] { return core_.badge(); });
        loop_.launch_finished();
    }

    NewNativeWindow create_native_window(const WindowSpec& spec, const WindowAttributes& attributes) override {
        // Before anything of the engine or the window starts: given a folder it cannot create,
        // the engine aborts inside its own start after a screenful of warnings.
        const Result<void> folders = prepare_data_folders(web_data_folders(
            choose_data_store(spec), g_get_user_data_dir(), g_get_user_cache_dir(), context_->identity.identifier));
        if (!folders) throw std::runtime_error(folders.error);
        auto window = std::make_unique<Window>(app_.get(), attributes, loop_, icon_.get());
        const WindowId id = window->id();
        return {id, std::move(window)};
    }

    void install_window_menu(NativeWindow& native, WindowId id) override {
        auto& window = static_cast<Window&>(native);
        install_menu(app_.get(), window.gtk_window(), window.menu_container(), menu_, menu_actions(id));
    }

    void show_before_content(NativeWindow& native) override {
        auto& window = static_cast<Window&>(native);
        // The web view takes the keyboard focus when it is first shown.
        window.show();
        gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window.gtk_window())));
    }

    std::optional<std::string> ipc_forward_js() const override { return nesk::ipc_forward_js(); }

    std::unique_ptr<WebViewHandle> create_web_view(NativeWindow& native, const WindowSpec& spec, WebViewSetup setup,
                                                   const PageEventSink& page_events,
                                                   std::string_view web_origin) override {
        auto& window = static_cast<Window&>(native);
        std::unique_ptr<NativeWebView> web_view = gtk::create_web_view(
            window.gtk_window(), spec, std::move(setup), loop_, page_events, spec.label, context_->identity, web_origin,
            context_->mock_capture_devices,
            context_->notifications_by_page_script ? NotificationApi::PageScript : NotificationApi::Engine);
        window.set_content(web_view->widget());
        return web_view;
    }

    WindowRecord window_record(const NativeWindow& native, const WindowSpec& spec) const override {
        return static_cast<const Window&>(native).record(spec.theme.value_or(appearance_->current()));
    }

    void show_badge(AppBadge badge) override {
        if (launcher_entry_) launcher_entry_->show(badge);
    }

    // Every native window in the store is this adapter's.
    Window* find_window(WindowId id) { return static_cast<Window*>(loop_.windows().native_window(id)); }

    // Quit takes the termination path; Close Window the close button's.
    MenuActions menu_actions(WindowId id) {
        MenuActions actions;
        actions.quit = [this] { loop_.terminate(); };
        actions.close_window = [this, id] { loop_.window_close_requested(id); };
        actions.minimize = [this, id] {
            if (Window* w = find_window(id)) w->minimize();
        };
        actions.zoom = [this, id] {
            if (Window* w = find_window(id)) w->toggle_maximized();
        };
        actions.toggle_fullscreen = [this, id] {
            if (Window* w = find_window(id)) w->toggle_fullscreen();
        };
        actions.web_view = [this, id] { return loop_.windows().web_view(id); };
        return actions;
    }

    std::shared_ptr<const AppContext> context_;
    EventLoop& loop_;
    // Released in the reverse of this order: the windows (through the core) first, then the
    // badge (no badge outlives NESK), the appearance watcher, the main-loop source, the
    // application and the icon they used.
    GlibPtr<GdkPixbuf> icon_;
    GlibPtr<GtkApplication> app_;
    std::unique_ptr<MainLoopSource> source_;
    std::unique_ptr<DesktopAppearanceWatcher> appearance_;
    std::unique_ptr<LauncherEntry> launcher_entry_;  // the application's badge, from launch to quit
    MenuModel menu_;
    ApplicationCore core_;
};

}  // namespace
}  // namespace nesk::gtk

namespace nesk {

std::string_view platform_os_name() { return "linux"; }

int run_application(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks) {
    assert_main_thread("The application");
    // Before the toolkit or the engine starts a thread or a process.
    gtk::hold_termination_signals();
    gtk::keep_base_directory_rules();
    gtk::Application app(std::move(context), loop, std::move(hooks));
    return app.run();
}

}  // namespace nesk
