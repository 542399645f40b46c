#include "bridge/page_scripts.hpp"

#include "bridge/script_sources.hpp"
#include "bridge/script_template.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

namespace json = boost::json;

std::string render_request_script(const BridgeKey& key, std::string_view os_name) {
    return render_template(scripts::request,
                           {
                               TemplateValue::of_json("os_name", json::string(os_name)),
                               TemplateValue::of_json("fetch_channel_data_command",
                                                      json::string(kChannelFetchCommand)),
                               TemplateValue::of_json("invoke_key", json::string(key.text())),
                               TemplateValue::of_raw("process_ipc_message_fn",
                                                     std::string(scripts::process_ipc_message)),
                           });
}

std::optional<std::string> module_page_script(std::string_view module_name, std::string_view os_name) {
    if (module_name == "path") {
        return render_template(scripts::path, {TemplateValue::of_json("sep", json::string("/")),
                                               TemplateValue::of_json("delimiter", json::string(":"))});
    }
    if (module_name == "event") return std::string(scripts::event);
    if (module_name == "window") {
        return render_template(scripts::window_drag,
                               {TemplateValue::of_json("os_name", json::string(os_name))});
    }
    if (module_name == "webview") return std::string(scripts::webview_print);
    return std::nullopt;
}

namespace {

std::string core_bundle(const PageScriptSettings& settings) {
    json::object pattern;
    pattern["pattern"] = "brownfield";
    return render_template(
        scripts::core_bundle,
        {
            TemplateValue::of_raw("freeze_prototype",
                                  settings.freeze_object_prototype ? "Object.freeze(Object.prototype)" : ""),
            TemplateValue::of_raw("pattern", render_template(scripts::pattern,
                                                             {TemplateValue::of_json("pattern", pattern)})),
            TemplateValue::of_raw("dispatcher", std::string(scripts::dispatcher)),
            TemplateValue::of_raw("core", std::string(scripts::core)),
            TemplateValue::of_raw("event_delivery", std::string(scripts::event_delivery)),
        });
}

}  // namespace

std::vector<InitScript> page_scripts(const PageScriptInputs& in) {
    std::vector<InitScript> out;
    auto add = [&out](std::string source) { out.push_back(InitScript{std::move(source), true}); };

    add(render_template(scripts::message_channel,
                        {TemplateValue::of_raw("forward", std::string(in.ipc_forward_js))}));
    add(std::string(scripts::bootstrap));
    add(std::string(in.request_script));
    add(render_template(scripts::metadata,
                        {TemplateValue::of_raw("window_label", json::serialize(json::string(in.window_label))),
                         TemplateValue::of_raw("webview_label",
                                               json::serialize(json::string(in.webview_label)))}));
    add(core_bundle(in.settings));
    for (const auto& script : in.module_scripts) add("(function () { " + script + " })();");
    if (in.settings.plugin_global_scripts) {
        for (const auto& script : *in.settings.plugin_global_scripts) add(script);
    }
    return out;
}

}  // namespace nesk::bridge
