#include "bridge/module_registry.hpp"

#include "bridge/channel_data_queue.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/text_checks.hpp"

namespace nesk::bridge {

namespace {

// A built-in module: it serves no command here and may place a script in every page.
class BuiltinModule final : public Module {
public:
    explicit BuiltinModule(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    std::optional<std::string> page_script(std::string_view os_name) const override {
        return module_page_script(name_, os_name);
    }

private:
    std::string name_;
};

// Serves "fetch": hands the page a channel payload that was too large for a script.
class ChannelModule final : public Module {
public:
    explicit ChannelModule(std::shared_ptr<ChannelDataQueue> queue) : queue_(std::move(queue)) {}
    std::string_view name() const override { return "__SHELL_CHANNEL__"; }

    std::optional<BridgeReply> handle(std::string_view command, const BridgeRequest& request,
                                      const std::vector<CommandGrant>&) override {
        if (command != "fetch") return std::nullopt;
        const std::string* header = request.header("Shell-Channel-Id");
        std::optional<std::uint32_t> id = header ? parse_u32(*header) : std::nullopt;
        if (!id) return BridgeReply::error("missing channel id header");
        std::optional<BridgeBody> body = queue_->take(*id);
        if (!body) return BridgeReply::error("data not found");
        return BridgeReply::success(std::move(*body));
    }

private:
    std::shared_ptr<ChannelDataQueue> queue_;
};

}  // namespace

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
        if (Result<void> done = m->initialise(); !done)
            return Result<void>::refused("failed to initialise module " + std::string(m->name()) + ": " + done.error);
    }
    return {};
}

ModuleRegistry::Route ModuleRegistry::route(std::string_view module, std::string_view command,
                                            const BridgeRequest& request, const std::vector<CommandGrant>& grants) {
    std::lock_guard lock(mutex_);
    for (const auto& m : modules_) {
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

Result<void> register_builtin_modules(ModuleRegistry& registry) {
    for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
        if (Result<void> added = registry.add(std::make_shared<BuiltinModule>(name)); !added) return added;
    }
    return {};
}

std::shared_ptr<ChannelDataQueue> make_channel_data_queue() { return std::make_shared<ChannelDataQueue>(); }

Result<void> register_channel_module(ModuleRegistry& registry, std::shared_ptr<ChannelDataQueue> queue) {
    if (!queue) return Result<void>::refused("the channel data queue is not set up");
    return registry.add(std::make_shared<ChannelModule>(std::move(queue)));
}

}  // namespace nesk::bridge
