// Which permission requests of the page are granted: camera, microphone and notifications only
// for the web client's own origin shown in the main frame; everything else is denied.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

enum class PermissionKind { UserMedia, Notification, Other };

// scheme://host[:port] with the scheme and host in lower case and a default port left out;
// empty when `url` is not an absolute URL with a host.
std::string url_origin(std::string_view url);

// `page_url` is the main frame's current URL (the request itself names no origin);
// `web_origin` the URL the window was built to load.
bool grant_permission(PermissionKind kind, std::string_view page_url, std::string_view web_origin);

}  // namespace nesk
