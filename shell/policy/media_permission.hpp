// Which permission requests of the page are granted: camera, microphone and notifications only
// for the web client's own origin shown in the main frame; everything else is denied.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

enum class PermissionKind { UserMedia, Notification, Other };

// `committed_page_url` is the URL of the page the main frame shows, as of its last committed
// navigation (the request itself names no origin): never the address a navigation in progress
// is requesting, which a page on another origin could start just before asking. Empty while no
// page has committed, which denies. `web_origin` is the URL the window was built to load.
bool grant_permission(PermissionKind kind, std::string_view committed_page_url, std::string_view web_origin);

}  // namespace nesk
