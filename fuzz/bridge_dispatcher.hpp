// The dispatcher both bridge fuzz targets feed: every built-in module, the channel module and
// the program's access tables, with a fixed all-zero key.
#pragma once

#include "bridge/builtin_modules.hpp"
#include "bridge/dispatcher.hpp"

#include <array>
#include <cstdint>

namespace nesk::fuzz {

inline const bridge::BridgeKey& fuzz_key() {
    static const bridge::BridgeKey key = bridge::BridgeKey::from_bytes(std::array<std::uint8_t, 16>{});
    return key;
}

inline const bridge::Dispatcher& dispatcher() {
    static const bridge::Dispatcher d = [] {
        auto modules = std::make_shared<bridge::ModuleRegistry>();
        bridge::register_builtin_modules(*modules);
        bridge::register_channel_module(*modules, bridge::make_channel_data_queue());
        return bridge::Dispatcher(fuzz_key(), access::build_access_policy(), modules);
    }();
    return d;
}

}  // namespace nesk::fuzz
