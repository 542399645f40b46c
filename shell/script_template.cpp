#include "shell/script_template.hpp"

#include <algorithm>

#include "shell/fatal.hpp"

namespace nesk {

namespace {

constexpr std::string_view kOpen = "__RAW_";
constexpr std::string_view kClose = "__";

}  // namespace

ScriptRendering try_render_script(std::string_view script_template, const std::vector<ScriptValue>& values) {
    ScriptRendering r;
    std::vector<bool> used(values.size(), false);
    std::size_t pos = 0;
    while (pos < script_template.size()) {
        const std::size_t open = script_template.find(kOpen, pos);
        if (open == std::string_view::npos) break;
        const std::size_t name_at = open + kOpen.size();
        const std::size_t close = script_template.find(kClose, name_at);
        if (close == std::string_view::npos || close == name_at) {
            r.text.append(script_template.substr(pos, name_at - pos));
            pos = name_at;
            continue;
        }
        const std::string_view name = script_template.substr(name_at, close - name_at);
        const auto value = std::find_if(values.begin(), values.end(), [&](const ScriptValue& v) { return v.name == name; });
        r.text.append(script_template.substr(pos, open - pos));
        if (value == values.end()) {
            r.text.append(script_template.substr(open, close + kClose.size() - open));
            if (std::find(r.unfilled.begin(), r.unfilled.end(), name) == r.unfilled.end()) r.unfilled.emplace_back(name);
        } else {
            r.text.append(value->text);
            used[static_cast<std::size_t>(value - values.begin())] = true;
        }
        pos = close + kClose.size();
    }
    r.text.append(script_template.substr(std::min(pos, script_template.size())));
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!used[i]) r.unused.push_back(values[i].name);
    return r;
}

std::string render_script(std::string_view script_template, const std::vector<ScriptValue>& values) {
    ScriptRendering r = try_render_script(script_template, values);
    if (!r.unfilled.empty()) fatal("a page script template has a placeholder without a value: " + r.unfilled.front());
    if (!r.unused.empty()) fatal("a value has no placeholder in its page script template: " + r.unused.front());
    return std::move(r.text);
}

std::string js_bool(bool value) { return value ? "true" : "false"; }

}  // namespace nesk
