#include "bridge/channel.hpp"

#include "base/script_template.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/script_sources.hpp"
#include "bridge/text_checks.hpp"

namespace nesk::bridge {

namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// The channel's callback gets `{ message, index }` for every message and `{ end, index }` last;
// the index orders them on the page.
std::string message_call(std::uint32_t channel, std::string_view message, std::string_view index) {
    static const ScriptTemplate value = ScriptTemplate::expression(scripts::channel_message);
    return run_callback_call(channel, value.render({{"message", message}, {"index", index}}));
}

}  // namespace

Result<std::uint32_t> parse_channel_argument(std::string_view argument) {
    if (!argument.starts_with(kChannelPrefix)) return Result<std::uint32_t>::refused("invalid channel string");
    auto id = parse_u32(argument.substr(kChannelPrefix.size()));
    if (!id) return Result<std::uint32_t>::refused("invalid channel ID");
    return {*id, {}};
}

Channel::Channel(std::uint32_t id, std::shared_ptr<ChannelDataQueue> queue, ScriptSink evaluate)
    : id_(id), queue_(std::move(queue)), evaluate_(std::move(evaluate)) {}

Channel::~Channel() {
    static const ScriptTemplate end = ScriptTemplate::expression(scripts::channel_end);
    const std::string index = std::to_string(next_index_.fetch_add(1));
    evaluate_(run_callback_call(id_, end.render({{"index", index}})));
}

void Channel::send(const BridgeBody& body) {
    const std::uint32_t n = next_index_.fetch_add(1);
    const std::string index = std::to_string(n);
    if (const auto* bytes = std::get_if<RawBytes>(&body); bytes != nullptr && bytes->size() < kMaxInlineRaw) {
        static const ScriptTemplate buffer = ScriptTemplate::expression(scripts::channel_bytes);
        evaluate_(message_call(id_, buffer.render({{"bytes", body_json_text(body)}}), index));
        return;
    }
    if (const auto* json = std::get_if<JsonText>(&body); json != nullptr && json->text.size() < kMaxInlineJson) {
        evaluate_(message_call(id_, json->text, index));
        return;
    }
    // Larger bodies wait in the queue until the page fetches them by the queue's id.
    static const ScriptTemplate fetch = ScriptTemplate::expression(scripts::channel_fetch);
    const std::string queued = std::to_string(queue_->push(body));
    evaluate_(fetch.render(
        {{"command", kChannelFetchCommand}, {"queue_id", queued}, {"deliver", message_call(id_, "response", index)}}));
}

}  // namespace nesk::bridge
