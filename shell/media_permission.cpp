#include "shell/media_permission.hpp"

#include <boost/url/parse.hpp>

#include "base/ascii.hpp"

namespace nesk {

namespace {

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    return {};
}

}  // namespace

std::string url_origin(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty()) return {};
    std::string scheme = ascii_lower(parsed->scheme());
    std::string origin = scheme + "://" + ascii_lower(parsed->encoded_host());
    if (parsed->has_port() && !parsed->port().empty() && parsed->port() != default_port(scheme)) {
        origin += ':';
        origin += parsed->port();
    }
    return origin;
}

bool grant_permission(PermissionKind kind, std::string_view committed_page_url, std::string_view web_origin) {
    // A notification request names no origin either. The engine refuses it in a frame of
    // another origin before asking (measured; the end-to-end tests hold it to that), so the
    // main frame's page is the requester.
    if (kind != PermissionKind::UserMedia && kind != PermissionKind::Notification) return false;
    std::string page = url_origin(committed_page_url);
    return !page.empty() && page == url_origin(web_origin);
}

}  // namespace nesk
