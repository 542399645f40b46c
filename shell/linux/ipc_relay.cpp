#include "shell/linux/ipc_relay.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include "base/script_template.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

std::string page_message_relay_script(const PageMessageChannel& channel) {
    const std::string name = boost::json::serialize(boost::json::string(channel.name));
    const std::string event = boost::json::serialize(boost::json::string(channel.event));
    return render_script(scripts::ipc_relay, {{"channel", name}, {"event", event}});
}

// The event name goes in as a string literal: this runs on every message the page sends.
std::string ipc_forward_js() {
    const std::string event = boost::json::serialize(boost::json::string(kIpcChannel.event));
    return ScriptTemplate::expression(scripts::ipc_forward).render({{"event", event}});
}

}  // namespace nesk
