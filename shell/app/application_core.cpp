#include "shell/app/application_core.hpp"

#include <utility>

namespace nesk {

ApplicationCore::ApplicationCore(std::shared_ptr<const AppContext> context, EventLoop& loop, StartupHooks hooks,
                                 ApplicationPlatform& platform)
    : context_(std::move(context)), loop_(loop), hooks_(std::move(hooks)), platform_(platform) {}

ApplicationCore::~ApplicationCore() { loop_.windows().release_all(); }

int ApplicationCore::run() {
    loop_.attach(platform_.attach_run_loop());
    loop_.set_page_event_sink(hooks_.page_events);
    loop_.set_close_listener_query(hooks_.close_listener_registered);
    loop_.set_handler([this](LifecycleEvent& event) {
        if (std::holds_alternative<lifecycle::Ready>(event))
            create_configured_windows(context_->config, [this](const WindowSpec& spec) { create_window(spec); });
    });
    platform_.run_until_stopped();
    const int status = loop_.finish();
    loop_.windows().release_all();
    quitting();
    return status;
}

void ApplicationCore::quitting() {
    if (auto cleared = badge_.quit()) platform_.show_badge(*cleared);
}

void ApplicationCore::create_window(const WindowSpec& spec) {
    NewNativeWindow created = platform_.create_native_window(spec, window_attributes(spec));
    NativeWindow& window = *created.window;
    platform_.install_window_menu(window, created.id);
    // The window appears first and its web view is built in it afterwards: the user sees the
    // window as soon as the display can show it, not after the engine has started.
    platform_.show_before_content(window);
    const std::optional<std::string> forward = platform_.ipc_forward_js();
    WebViewSetup web =
        hooks_.web_view_setup
            ? hooks_.web_view_setup(spec, forward ? std::optional<std::string_view>(*forward) : std::nullopt)
            : WebViewSetup{};
    web.app_badge = [this](AppBadge badge) {
        badge_.shown(badge);
        platform_.show_badge(badge);
    };
    std::unique_ptr<WebViewHandle> web_view =
        platform_.create_web_view(window, spec, std::move(web), hooks_.page_events, web_origin_of(spec));
    WindowRecord record = platform_.window_record(window, spec);
    loop_.windows().insert(created.id, std::move(record), std::move(created.window), std::move(web_view));
}

}  // namespace nesk
