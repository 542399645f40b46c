// The ordered scripts the bridge places at the start of every main-frame document.
#pragma once

#include "bridge/bridge_key.hpp"
#include "port/web_view_port.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

inline constexpr std::string_view kChannelFetchCommand = "plugin:__SHELL_CHANNEL__|fetch";

// Forwarding statements of the macOS web view's message channel; `message` is the text.
// Rendered once; the view stays valid for the whole run.
std::string_view webkit_ipc_forward_js();

// Configuration the page scripts depend on.
struct PageScriptSettings {
    bool freeze_object_prototype = false;
    std::optional<std::vector<std::string>> plugin_global_scripts;
};

// The request script with the key, the OS name ("macos", "linux") and the channel-fetch command.
std::string render_request_script(const BridgeKey& key, std::string_view os_name);

// A built-in module's own page script (before wrapping), or none. `os_name` as above.
std::optional<std::string> module_page_script(std::string_view module_name, std::string_view os_name);

struct PageScriptInputs {
    std::string_view window_label;
    std::string_view webview_label;
    // Statements that send `message` (a text) to the "ipc" page-message channel.
    std::string_view ipc_forward_js = webkit_ipc_forward_js();
    std::string_view request_script;          // from render_request_script
    std::vector<std::string> module_scripts;  // in module order, unwrapped
    PageScriptSettings settings;
};

// Message channel, bootstrap, request, metadata, core bundle, module scripts, plugin global
// scripts; all main-frame only.
std::vector<InitScript> page_scripts(const PageScriptInputs& inputs);

}  // namespace nesk::bridge
