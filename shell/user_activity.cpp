#include "shell/user_activity.hpp"

#include <boost/url/parse.hpp>

namespace nesk {

bool continues_activity(bool is_web_browsing) { return is_web_browsing; }

std::optional<std::string> activity_url_to_open(bool is_web_browsing, const std::optional<std::string>& webpage_url) {
    if (!continues_activity(is_web_browsing) || !webpage_url) return std::nullopt;
    if (!boost::urls::parse_uri(*webpage_url)) return std::nullopt;
    return webpage_url;
}

}  // namespace nesk
