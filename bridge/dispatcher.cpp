#include "bridge/dispatcher.hpp"

#include "bridge/json_reader.hpp"
#include "bridge/page_scripts.hpp"

#include <unistd.h>

namespace nesk::bridge {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

void report_wrong_key() {
    // One write, so the line is never interleaved with other output.
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, kWrongKeyLine.data(), kWrongKeyLine.size());
}

// A refusal naming what was refused, written straight as its JSON string.
BridgeReply refusal(std::string_view before, std::string_view name, std::string_view after) {
    JsonText json;
    json.text.reserve(before.size() + name.size() + after.size() + 2);
    json.text.push_back('"');
    append_json_escaped(json.text, before);
    append_json_escaped(json.text, name);
    append_json_escaped(json.text, after);
    json.text.push_back('"');
    return BridgeReply{false, std::move(json)};
}

}  // namespace

Dispatcher::Dispatcher(BridgeKey key, std::shared_ptr<const AccessPolicy> policy,
                       std::shared_ptr<ModuleRegistry> modules)
    : key_(std::move(key)), policy_(std::move(policy)), modules_(std::move(modules)) {}

RequestOrigin::Kind Dispatcher::origin_kind(std::string_view origin_url) const {
    if (!last_origin_ || last_origin_->first != origin_url) {
        last_origin_.emplace(std::string(origin_url), access::classify_origin(origin_url).kind);
    }
    return last_origin_->second;
}

std::optional<BridgeReply> Dispatcher::dispatch(const BridgeRequest& request, std::string_view window_label,
                                                std::string_view webview_label) const {
    if (!key_.matches(request.key)) {
        report_wrong_key();
        return std::nullopt;
    }

    const RequestOrigin origin{origin_kind(request.origin_url), request.origin_url};
    std::optional<std::vector<CommandGrant>> grants =
        policy_->check(request.command, window_label, webview_label, origin);

    const std::string_view command = request.command;
    const bool module_command = command.starts_with(kPluginPrefix);
    std::string_view module_name, module_command_name;
    if (module_command) {
        std::string_view rest = command.substr(kPluginPrefix.size());
        std::size_t bar = rest.find('|');
        module_name = rest.substr(0, bar);
        module_command_name = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }

    const bool checked =
        origin.kind == RequestOrigin::Kind::Remote || module_command || policy_->application_commands_checked();
    if (checked && command != kChannelFetchCommand && !grants) {
        return refusal("Command ", command, " not allowed by ACL");
    }

    if (module_command) {
        static const std::vector<CommandGrant> kNoGrants;
        ModuleRegistry::Route route =
            modules_->route(module_name, module_command_name, request, grants ? *grants : kNoGrants);
        if (!route.module_found) return refusal("plugin ", module_name, " not found");
        if (!route.reply) return refusal("Command ", module_command_name, " not found");
        return std::move(route.reply);
    }

    // This application registers no commands of its own.
    return refusal("Command ", command, " not found");
}

}  // namespace nesk::bridge
