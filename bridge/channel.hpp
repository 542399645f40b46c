// A channel: one command streaming several answers to one page function.
#pragma once

#include "base/result.hpp"
#include "bridge/bridge_request.hpp"
#include "bridge/channel_data_queue.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace nesk::bridge {

// Raw bodies this long or longer, and JSON texts of kMaxInlineJson bytes or more, are fetched by
// the page instead of being written into a script.
inline constexpr std::size_t kMaxInlineRaw = 1024;
inline constexpr std::size_t kMaxInlineJson = 8192;

// The channel id in a command argument "__CHANNEL__:<id>", or the refusal text.
Result<std::uint32_t> parse_channel_argument(std::string_view argument);

// Evaluates a script in the page that owns the channel.
using ScriptSink = std::function<void(std::string script)>;

class Channel {
public:
    Channel(std::uint32_t id, std::shared_ptr<ChannelDataQueue> queue, ScriptSink evaluate);
    // Tells the page that the channel has ended.
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::uint32_t id() const { return id_; }

    // Sends one message; its index is one more than the previous message's.
    void send(const BridgeBody& body);

private:
    std::uint32_t id_;
    std::shared_ptr<ChannelDataQueue> queue_;
    ScriptSink evaluate_;
    std::atomic<std::uint32_t> next_index_{0};
};

}  // namespace nesk::bridge
