// The compiled-in access tables and the check every bridge request passes before dispatch.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "access/grant_table.hpp"
#include "access/permission_catalogue.hpp"
#include "access/request_origin.hpp"

namespace nesk::access {

class AccessPolicy {
public:
    AccessPolicy(PermissionCatalogue catalogue, GrantTable grants, bool application_commands_checked);

    // The grants that let `origin` call `command` from these labels, in table order, or none
    // (also when a matching denial exists). Holds the policy's lock for the whole check.
    std::optional<std::vector<CommandGrant>> check(std::string_view command, std::string_view window_label,
                                                   std::string_view webview_label, const RequestOrigin& origin) const;

    // Whether application commands (no "plugin:" prefix) go through the check at all.
    bool application_commands_checked() const;

    // The module's manifest, or null for an unknown key.
    const ModuleManifest* manifest(std::string_view module_key) const;

private:
    mutable std::mutex mutex_;
    PermissionCatalogue catalogue_;
    GrantTable grants_;
    bool application_commands_checked_;
};

// This program's policy: the full catalogue, no grants, application commands unchecked.
std::shared_ptr<const AccessPolicy> build_access_policy();

}  // namespace nesk::access
