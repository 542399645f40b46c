#include "shell/apple/media_capture.hpp"

#include "base/url_origin.hpp"
#include "shell/policy/media_permission.hpp"

namespace nesk {

std::string security_origin_text(std::string_view scheme, std::string_view host, int port) {
    std::string text = std::string(scheme) + "://" + std::string(host);
    if (port > 0) text += ":" + std::to_string(port);
    return text;
}

bool grant_media_capture(std::string_view requesting_origin, std::string_view committed_page_url,
                         std::string_view web_origin) {
    if (!grant_permission(PermissionKind::UserMedia, committed_page_url, web_origin)) return false;
    const auto asker = url_origin(requesting_origin);
    return asker && asker == url_origin(web_origin);
}

}  // namespace nesk
