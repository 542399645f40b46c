#include "bridge/event_delivery.hpp"

#include "base/script_template.hpp"
#include "bridge/script_sources.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <algorithm>

namespace nesk::bridge {

void EventListeners::add(std::string_view window_label, std::string_view event, std::uint32_t listener_id) {
    std::lock_guard lock(mutex_);
    table_[{std::string(window_label), std::string(event)}].push_back(listener_id);
}

void EventListeners::remove(std::string_view window_label, std::string_view event, std::uint32_t listener_id) {
    std::lock_guard lock(mutex_);
    auto it = table_.find(std::pair{std::string(window_label), std::string(event)});
    if (it == table_.end()) return;
    std::erase(it->second, listener_id);
    if (it->second.empty()) table_.erase(it);
}

std::vector<std::uint32_t> EventListeners::ids(std::string_view event, std::string_view window_label) const {
    std::lock_guard lock(mutex_);
    auto it = table_.find(std::pair{std::string(window_label), std::string(event)});
    return it == table_.end() ? std::vector<std::uint32_t>{} : it->second;
}

std::string event_delivery_script(std::string_view event, const boost::json::value& payload,
                                  std::span<const std::uint32_t> listener_ids) {
    std::string ids = "[";
    for (std::size_t i = 0; i < listener_ids.size(); ++i) {
        if (i > 0) ids.push_back(',');
        ids += std::to_string(listener_ids[i]);
    }
    ids.push_back(']');
    static const ScriptTemplate deliver = ScriptTemplate::expression(scripts::deliver_event);
    const std::string event_text = boost::json::serialize(boost::json::string(event));
    const std::string payload_text = boost::json::serialize(payload);
    return deliver.render({{"event", event_text}, {"payload", payload_text}, {"listener_ids", ids}});
}

}  // namespace nesk::bridge
