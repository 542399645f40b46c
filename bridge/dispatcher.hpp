// Routes a parsed bridge request: key, origin, access check, then the command's module.
#pragma once

#include "access/access_policy.hpp"
#include "bridge/bridge_key.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/module_registry.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

namespace nesk::bridge {

// Every request is checked against the access tables before it reaches a module.
using access::AccessPolicy;
using access::RequestOrigin;

// Written to standard error for a request whose key is wrong; holds no key text.
inline constexpr std::string_view kWrongKeyLine = "NESK: dropped a bridge request with a wrong key\n";

// Main thread only: it remembers the last origin it classified.
class Dispatcher {
public:
    Dispatcher(BridgeKey key, std::shared_ptr<const AccessPolicy> policy, std::shared_ptr<ModuleRegistry> modules);

    // The answer, or none for a request with a wrong key (which gets no answer at all).
    std::optional<BridgeReply> dispatch(const BridgeRequest& request, std::string_view window_label,
                                        std::string_view webview_label) const;

private:
    RequestOrigin::Kind origin_kind(std::string_view origin_url) const;

    BridgeKey key_;
    std::shared_ptr<const AccessPolicy> policy_;
    std::shared_ptr<ModuleRegistry> modules_;
    // A document sends every request from one origin: its URL is parsed once, not per request.
    mutable std::optional<std::pair<std::string, RequestOrigin::Kind>> last_origin_;
};

}  // namespace nesk::bridge
