#include "access/access_policy.hpp"

#include <algorithm>
#include <utility>

namespace nesk::access {

namespace {

bool any_label_matches(const std::vector<LabelGlob>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const LabelGlob& glob) { return glob.matches(label); });
}

}  // namespace

AccessPolicy::AccessPolicy(PermissionCatalogue catalogue, GrantTable grants, bool application_commands_checked)
    : catalogue_(std::move(catalogue)),
      grants_(std::move(grants)),
      application_commands_checked_(application_commands_checked) {}

std::optional<std::vector<CommandGrant>> AccessPolicy::check(std::string_view command, std::string_view window_label,
                                                             std::string_view webview_label,
                                                             const RequestOrigin& origin) const {
    std::lock_guard lock(mutex_);

    // A denial only needs its context to match: labels never soften a denial.
    if (auto denied = grants_.denied_commands.find(command); denied != grants_.denied_commands.end()) {
        for (const CommandGrant& grant : denied->second) {
            if (context_matches(grant.context, origin)) return std::nullopt;
        }
    }

    auto allowed = grants_.allowed_commands.find(command);
    if (allowed == grants_.allowed_commands.end()) return std::nullopt;

    std::vector<CommandGrant> kept;
    for (const CommandGrant& grant : allowed->second) {
        if (!context_matches(grant.context, origin)) continue;
        if (any_label_matches(grant.webview_patterns, webview_label) ||
            any_label_matches(grant.window_patterns, window_label)) {
            kept.push_back(grant);
        }
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

bool AccessPolicy::application_commands_checked() const {
    std::lock_guard lock(mutex_);
    return application_commands_checked_;
}

const ModuleManifest* AccessPolicy::manifest(std::string_view module_key) const {
    // The catalogue never changes after construction, so the pointer stays valid unlocked.
    std::lock_guard lock(mutex_);
    auto it = catalogue_.find(module_key);
    return it == catalogue_.end() ? nullptr : &it->second;
}

std::shared_ptr<const AccessPolicy> build_access_policy() {
    return std::make_shared<const AccessPolicy>(build_permission_catalogue(), GrantTable{}, false);
}

}  // namespace nesk::access
