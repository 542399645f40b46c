// The modules NESK registers at start-up: the built-in ones, which serve no command here and place
// their scripts in every page, and the channel module, which hands the page channel data that was
// too large for a script.
#pragma once

#include <memory>

#include "base/result.hpp"
#include "bridge/module_registry.hpp"

namespace nesk::bridge {

class ChannelDataQueue;

// Start-up step: the built-in modules "path", "event", "window", "webview", "app", "resources",
// "image" and "menu", in this order.
Result<void> register_builtin_modules(ModuleRegistry& registry);

// Start-up step: the shared state bridge requests use (the channel data waiting to be fetched).
std::shared_ptr<ChannelDataQueue> make_channel_data_queue();

// Start-up step: the `__SHELL_CHANNEL__` module, which serves channel-data fetches.
Result<void> register_channel_module(ModuleRegistry& registry, std::shared_ptr<ChannelDataQueue> queue);

}  // namespace nesk::bridge
