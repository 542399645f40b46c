/*
 * Fills in the JavaScript templates placed at the start of a page and puts them in order.
 * page_scripts is the last step: it takes the request script and the module scripts ready-made as
 * inputs, adds those it renders itself, and returns the list in the order of its calls to add.
 * Text values go into the templates as JSON strings, script fragments as they are.
 */
#include "bridge/page_scripts.hpp"

#include "base/script_template.hpp"
#include "bridge/script_sources.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

namespace json = boost::json;

namespace {

// The result carries its own quotes and escapes, so a template can use it directly as a string
// literal.
std::string json_string(std::string_view text) { return json::serialize(json::string(text)); }

}  // namespace

std::string render_request_script(const BridgeKey& key, std::string_view os_name) {
    // A script of its own that the request template embeds, so it has to be rendered first.
    const std::string process_ipc_message = render_script(scripts::process_ipc_message);
    return render_script(scripts::request, {
                                               {"os_name", json_string(os_name)},
                                               {"fetch_channel_data_command", json_string(kChannelFetchCommand)},
                                               {"invoke_key", json_string(key.text())},
                                               {"process_ipc_message_fn", process_ipc_message},
                                           });
}

std::optional<std::string> module_page_script(std::string_view module_name, std::string_view os_name) {
    // Fixed to the separators of macOS and Linux: a slash within paths and a colon between them.
    if (module_name == "path")
        return render_script(scripts::path, {{"sep", json_string("/")}, {"delimiter", json_string(":")}});
    if (module_name == "event") return render_script(scripts::event);
    if (module_name == "window") return render_script(scripts::window_drag, {{"os_name", json_string(os_name)}});
    if (module_name == "webview") return render_script(scripts::webview_print);
    return std::nullopt;
}

namespace {

// Renders the four parts first, then places the finished texts into one outer template, so they
// reach the page as a single script.
std::string core_bundle(const PageScriptSettings& settings) {
    json::object pattern_value;
    pattern_value["pattern"] = "brownfield";
    const std::string pattern = render_script(scripts::pattern, {{"pattern", json::serialize(pattern_value)}});
    const std::string dispatcher = render_script(scripts::dispatcher);
    const std::string core = render_script(scripts::core);
    const std::string event_delivery = render_script(scripts::event_delivery);
    return render_script(
        scripts::core_bundle,
        {
            {"freeze_prototype", settings.freeze_object_prototype ? "Object.freeze(Object.prototype)" : ""},
            {"pattern", pattern},
            {"dispatcher", dispatcher},
            {"core", core},
            {"event_delivery", event_delivery},
        });
}

}  // namespace

std::string_view webkit_ipc_forward_js() {
    static const std::string text = ScriptTemplate::expression(scripts::webkit_ipc_forward).render();
    return text;
}

std::vector<InitScript> page_scripts(const PageScriptInputs& in) {
    std::vector<InitScript> out;
    // The flag limits the script to the main frame; every script in the list gets it.
    auto add = [&out](std::string source) { out.push_back(InitScript{std::move(source), true}); };

    add(render_script(scripts::message_channel, {{"forward", in.ipc_forward_js}}));
    add(render_script(scripts::bootstrap));
    add(std::string(in.request_script));
    const std::string window_label = json_string(in.window_label);
    const std::string webview_label = json_string(in.webview_label);
    add(render_script(scripts::metadata, {{"window_label", window_label}, {"webview_label", webview_label}}));
    add(core_bundle(in.settings));
    // Each module's script runs in a function of its own, so its names stay its own.
    const ScriptTemplate module_scope = ScriptTemplate::expression(scripts::module_scope);
    for (const auto& script : in.module_scripts) add(module_scope.render({{"module", script}}));
    // These come last and, unlike the module scripts, get no function around them, so their
    // top-level names are not kept apart.
    if (in.settings.plugin_global_scripts) {
        for (const auto& script : *in.settings.plugin_global_scripts) add(script);
    }
    return out;
}

}  // namespace nesk::bridge
