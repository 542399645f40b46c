#include "shell/policy/page_message_channel.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "base/script_template.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

std::string relayed_send_js(const PageMessageChannel& channel) {
    const std::string event = boost::json::serialize(boost::json::string(channel.event));
    return ScriptTemplate::expression(scripts::page_message_relayed_send).render({{"event", event}});
}

std::string webkit_send_js(const PageMessageChannel& channel) {
    const std::string name = boost::json::serialize(boost::json::string(channel.name));
    return ScriptTemplate::expression(scripts::page_message_webkit_send).render({{"channel", name}});
}

}  // namespace nesk
