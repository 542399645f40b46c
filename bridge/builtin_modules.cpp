/*
 * Defines the modules that ship with the bridge and adds them to a registry. Most only supply a
 * page script chosen by module name and OS. The channel module instead answers a command, taking a
 * waiting payload from a queue it co-owns with whoever else holds the pointer, which is why it is
 * registered separately.
 */
#include "bridge/builtin_modules.hpp"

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
        // No reply object is made for other commands, which keeps them distinct from a refused
        // "fetch".
        if (command != "fetch") return std::nullopt;
        const std::string* header = request.header("Shell-Channel-Id");
        // A missing header and one that does not parse as a 32-bit number both end in the same
        // refusal.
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

Result<void> register_builtin_modules(ModuleRegistry& registry) {
    for (const char* name : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
        // Stops at the first refusal and returns it; names earlier in the list have already been
        // added by then.
        if (Result<void> added = registry.add(std::make_shared<BuiltinModule>(name)); !added) return added;
    }
    return {};
}

std::shared_ptr<ChannelDataQueue> make_channel_data_queue() { return std::make_shared<ChannelDataQueue>(); }

Result<void> register_channel_module(ModuleRegistry& registry, std::shared_ptr<ChannelDataQueue> queue) {
    // Checked here because `handle` uses the queue without testing it for null.
    if (!queue) return Result<void>::refused("the channel data queue is not set up");
    return registry.add(std::make_shared<ChannelModule>(std::move(queue)));
}

}  // namespace nesk::bridge
