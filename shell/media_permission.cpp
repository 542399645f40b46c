#include "shell/media_permission.hpp"

#include <boost/url/parse.hpp>

#include <cctype>

namespace nesk {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    return {};
}

}  // namespace

std::string url_origin(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty()) return {};
    std::string scheme = lower(parsed->scheme());
    std::string origin = scheme + "://" + lower(parsed->encoded_host());
    if (parsed->has_port() && !parsed->port().empty() && parsed->port() != default_port(scheme)) {
        origin += ':';
        origin += parsed->port();
    }
    return origin;
}

bool grant_permission(PermissionKind kind, std::string_view committed_page_url, std::string_view web_origin) {
    if (kind != PermissionKind::UserMedia) return false;
    std::string page = url_origin(committed_page_url);
    return !page.empty() && page == url_origin(web_origin);
}

}  // namespace nesk
