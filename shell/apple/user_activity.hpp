// Activities handed over from another device or application: only web browsing is continued,
// and only with an address the shell can read, which then arrives as an opened URL.
#pragma once

#include <optional>
#include <string>

namespace nesk {

// The URL to emit as opened for a continued activity, or none when there is nothing to open (the
// activity is not web browsing, carries no address, or the address does not parse); the system
// is then told that the activity was not continued.
std::optional<std::string> activity_url_to_open(bool is_web_browsing, const std::optional<std::string>& webpage_url);

}  // namespace nesk
