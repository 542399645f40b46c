// The serialized origin of a window's URL, as sent in "Access-Control-Allow-Origin".
#pragma once

#include <string>
#include <string_view>

namespace nesk::assets {

// scheme "://" host, plus ":" port when the URL names a port other than its scheme's default;
// "null" for data: URLs, opaque origins and text that is not a URL.
std::string window_origin(std::string_view window_url);

}  // namespace nesk::assets
