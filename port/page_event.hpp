// A page event ("shell://" + name) emitted for a window, and the port that delivers it.
#pragma once

#include <boost/json/value.hpp>

#include <functional>
#include <string>

namespace nesk {

struct PageEvent {
    std::string name;            // e.g. "shell://resize"
    boost::json::value payload;  // null when the event carries none
    std::string window_label;    // the window (and web view) the event is for
};

// Filled in by the bridge: turns a page event into the delivery script for its listeners.
using PageEventSink = std::function<void(const PageEvent&)>;

}  // namespace nesk
