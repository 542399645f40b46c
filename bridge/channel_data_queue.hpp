// Channel payloads too large for a script, waiting for the page to fetch them.
#pragma once

#include "bridge/bridge_request.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace nesk::bridge {

class ChannelDataQueue {
public:
    // Stores `body` under the next id of the process-wide counter and returns that id.
    std::uint32_t push(BridgeBody body);

    // Removes and returns the body queued under `id`.
    std::optional<BridgeBody> take(std::uint32_t id);

private:
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, BridgeBody> entries_;
};

}  // namespace nesk::bridge
