#include "src/startup.hpp"

#include "assets/asset_table.hpp"
#include "assets/shell_scheme_handler.hpp"
#include "bridge/bridge.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/module_registry.hpp"
#include "config/app_context.hpp"
#include "config/build_context.hpp"
#include "shell/app/application_entry.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/app/fatal.hpp"
#include "src/context_thread.hpp"

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

namespace nesk {
namespace {

void check_step(const Result<void>& step) {
    if (!step) fail_run(step.error);
}

}  // namespace

void run_application_main() {
    assert_main_thread("the application");

    // The per-run key, before any other application object.
    std::optional<bridge::BridgeKey> key;
    try {
        key.emplace(bridge::BridgeKey::generate());
    } catch (const std::system_error& e) {
        fatal(std::string("failed to read 16 random bytes for the bridge key: ") + e.what());
    }

    // Everything compiled in, built on its own thread while this one waits.
    const assets::AssetTable& assets = assets::packaged_assets();
    std::shared_ptr<const AppContext> context =
        build_on_context_thread<AppContext>([&assets] { return build_app_context(assets); });

    // The application: event loop, built-in modules and the bridge's shared state.
    EventLoop loop;

    auto modules = std::make_shared<bridge::ModuleRegistry>();
    check_step(bridge::register_builtin_modules(*modules));
    auto channel_data = bridge::make_channel_data_queue();
    check_step(bridge::register_channel_module(*modules, channel_data));
    check_step(modules->initialise_all());

    bridge::PageScriptSettings script_settings;
    script_settings.freeze_object_prototype = context->config.security.freezeObjectPrototype;
    script_settings.plugin_global_scripts = context->plugin_global_scripts;
    // The request script is rendered here, once, with the key; the key is not kept elsewhere.
    bridge::Bridge page_bridge(
        std::move(*key), context->access, modules,
        [&loop](std::string_view label) { return loop.windows().web_view(label); }, std::string(platform_os_name()),
        std::move(script_settings));
    key.reset();

    StartupHooks hooks;
    hooks.web_view_setup = [&](const WindowSpec& spec, std::optional<std::string_view> ipc_forward_js) {
        WebViewSetup web;
        const std::string label = spec.label;
        std::vector<HttpHeader> extra_headers;
        for (auto& [name, value] : extra_response_header_pairs(context->config.security.extraResponseHeaders))
            extra_headers.push_back({name, value});
        web.schemes.push_back(
            {"shell", assets::make_shell_scheme_handler(assets, web_origin_of(spec), std::move(extra_headers))});
        web.schemes.push_back(
            {"ipc", [&page_bridge, label](HttpRequest request, const BodyReader& read_body, SchemeResponder respond) {
                 page_bridge.handle_scheme_request(label, request, read_body, respond);
             }});
        web.ipc_message = [&page_bridge, label](std::string_view text, std::string_view frame_url) {
            page_bridge.handle_page_message(label, text, frame_url);
        };
        web.init_scripts = ipc_forward_js ? page_bridge.page_scripts(label, label, *ipc_forward_js)
                                          : page_bridge.page_scripts(label, label);
        return web;
    };
    hooks.page_events = page_bridge.event_sink();
    hooks.close_listener_registered = [&page_bridge](std::string_view window_label) {
        return page_bridge.has_listener("shell://close-requested", window_label);
    };

    int status = run_application(context, loop, std::move(hooks));
    std::exit(status);
}

}  // namespace nesk
