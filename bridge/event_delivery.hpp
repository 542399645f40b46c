// Page events to the page: the listener table and the script that reaches the listeners.
#pragma once

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::bridge {

// Page-side listener ids per window and event. Filled only by the event module's listen
// command, which the access tables of this program never grant.
class EventListeners {
public:
    void add(std::string_view window_label, std::string_view event, std::uint32_t listener_id);
    void remove(std::string_view window_label, std::string_view event, std::uint32_t listener_id);
    std::vector<std::uint32_t> ids(std::string_view event, std::string_view window_label) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint32_t>, std::less<>> table_;
};

// A self-invoking function that calls the page's delivery function, when it exists, with
// { event, payload } and the listener ids.
std::string event_delivery_script(std::string_view event, const boost::json::value& payload,
                                  std::span<const std::uint32_t> listener_ids);

}  // namespace nesk::bridge
