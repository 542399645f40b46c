#include "shell/policy/media_permission.hpp"

#include "base/url_origin.hpp"

namespace nesk {

bool grant_permission(PermissionKind kind, std::string_view committed_page_url, std::string_view web_origin) {
    // A notification request names no origin either. The engine refuses it in a frame of
    // another origin before asking (measured; the end-to-end tests hold it to that), so the
    // main frame's page is the requester.
    if (kind != PermissionKind::UserMedia && kind != PermissionKind::Notification) return false;
    const auto page = url_origin(committed_page_url);
    return page && page == url_origin(web_origin);
}

}  // namespace nesk
