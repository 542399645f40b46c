#include "bridge/channel.hpp"

#include "bridge/message_transport.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge/text_checks.hpp"

namespace nesk::bridge {

namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

std::string run_callback(std::uint32_t channel, const std::string& value) {
    return "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(channel) + ", " + value + ")";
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
    const std::uint32_t n = next_index_.fetch_add(1);
    evaluate_(run_callback(id_, "{ end: true, index: " + std::to_string(n) + " }"));
}

void Channel::send(const BridgeBody& body) {
    const std::uint32_t n = next_index_.fetch_add(1);
    const std::string index = std::to_string(n);
    if (const auto* bytes = std::get_if<RawBytes>(&body); bytes != nullptr && bytes->size() < kMaxInlineRaw) {
        evaluate_(run_callback(id_, "{ message: new Uint8Array(" + body_json_text(body) + ").buffer, index: " +
                                        index + " }"));
        return;
    }
    if (const auto* json = std::get_if<JsonText>(&body); json != nullptr && json->text.size() < kMaxInlineJson) {
        evaluate_(run_callback(id_, "{ message: " + json->text + ", index: " + index + " }"));
        return;
    }
    const std::uint32_t queued = queue_->push(body);
    evaluate_("window.__SHELL_INTERNALS__.invoke('" + std::string(kChannelFetchCommand) +
              "', null, { headers: { 'Shell-Channel-Id': '" + std::to_string(queued) +
              "' } }).then(function (response) { window.__SHELL_INTERNALS__.runCallback(" +
              std::to_string(id_) + ", { message: response, index: " + index +
              " }) }).catch(console.error)");
}

}  // namespace nesk::bridge
