// A command module that bridge requests are routed to ("plugin:<name>|<command>").
#pragma once

#include "bridge/bridge_request.hpp"
#include "access/grant_table.hpp"
#include "base/result.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

// What a module grants is written in the access tables' terms.
using access::CommandGrant;

class Module {
public:
    virtual ~Module() = default;

    virtual std::string_view name() const = 0;

    // Called once at start-up, in registration order; an error description on failure.
    virtual Result<void> initialise() { return {}; }

    // The answer to `command` (the name without "plugin:<module>|"), or none when this module
    // has no such command. Called with the registry locked.
    virtual std::optional<BridgeReply> handle(std::string_view command, const BridgeRequest& request,
                                              const std::vector<CommandGrant>& grants) {
        (void)command, (void)request, (void)grants;
        return std::nullopt;
    }

    // The script this module places in every page, unwrapped; none when it adds no script.
    virtual std::optional<std::string> page_script(std::string_view os_name) const {
        (void)os_name;
        return std::nullopt;
    }
};

}  // namespace nesk::bridge
