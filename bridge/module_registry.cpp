/*
 * Keeps command modules in a list and finds them by a linear search on their names. One mutex
 * guards each method, and it stays held while a module's own code runs, so a module must not call
 * back into the registry from initialise, handle or page_script: the mutex is not recursive and
 * the thread would lock itself out.
 */
#include "bridge/module_registry.hpp"

namespace nesk::bridge {

Result<void> ModuleRegistry::add(std::shared_ptr<Module> module) {
    if (!module) return Result<void>::refused("cannot register an empty module");
    std::lock_guard lock(mutex_);
    for (const auto& m : modules_) {
        if (m->name() == module->name())
            return Result<void>::refused("module " + std::string(module->name()) + " is already registered");
    }
    modules_.push_back(std::move(module));
    return {};
}

Result<void> ModuleRegistry::initialise_all() {
    std::lock_guard lock(mutex_);
    for (const auto& m : modules_) {
        // Modules initialised before the failing one stay initialised and registered.
        if (Result<void> done = m->initialise(); !done)
            return Result<void>::refused("failed to initialise module " + std::string(m->name()) + ": " + done.error);
    }
    return {};
}

ModuleRegistry::Route ModuleRegistry::route(std::string_view module, std::string_view command,
                                            const BridgeRequest& request, const std::vector<CommandGrant>& grants) {
    std::lock_guard lock(mutex_);
    for (const auto& m : modules_) {
        // add turns down repeated names, so the first match is the only one.
        if (m->name() == module) return {true, m->handle(command, request, grants)};
    }
    return {false, std::nullopt};
}

std::vector<std::string> ModuleRegistry::page_scripts(std::string_view os_name) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& m : modules_) {
        if (auto script = m->page_script(os_name)) out.push_back(std::move(*script));
    }
    return out;
}

std::vector<std::string> ModuleRegistry::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& m : modules_) out.emplace_back(m->name());
    return out;
}

}  // namespace nesk::bridge
