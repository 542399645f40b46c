#include "bridge/channel_data_queue.hpp"

#include <atomic>

namespace nesk::bridge {

namespace {
std::atomic<std::uint32_t> next_queue_id{0};
}

std::uint32_t ChannelDataQueue::push(BridgeBody body) {
    std::uint32_t id = next_queue_id.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(id, std::move(body));
    return id;
}

std::optional<BridgeBody> ChannelDataQueue::take(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end()) return std::nullopt;
    BridgeBody body = std::move(it->second);
    entries_.erase(it);
    return body;
}

}  // namespace nesk::bridge
