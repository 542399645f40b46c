#include "shell/apple/user_activity.hpp"

#include <boost/url/parse.hpp>

namespace nesk {

std::optional<std::string> activity_url_to_open(bool is_web_browsing, const std::optional<std::string>& webpage_url) {
    if (!is_web_browsing || !webpage_url) return std::nullopt;
    if (!boost::urls::parse_uri(*webpage_url)) return std::nullopt;
    return webpage_url;
}

}  // namespace nesk
