// The registered command modules, in registration order, behind one lock.
#pragma once

#include "bridge/module.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

class ChannelDataQueue;

class ModuleRegistry {
public:
    // Adds a module after the others; refused when one of that name exists.
    Result<void> add(std::shared_ptr<Module> module);

    // Initialises every module in registration order; stops at the first refusal.
    Result<void> initialise_all();

    struct Route {
        bool module_found = false;
        std::optional<BridgeReply> reply;  // none: the module has no such command
    };
    // Hands the request to the module named `module` with the registry locked.
    Route route(std::string_view module, std::string_view command, const BridgeRequest& request,
                const std::vector<CommandGrant>& grants);

    // Every module's page script, in registration order.
    std::vector<std::string> page_scripts(std::string_view os_name) const;

    std::vector<std::string> names() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Module>> modules_;
};

}  // namespace nesk::bridge
