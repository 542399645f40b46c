#include "shell/policy/navigation_policy.hpp"

#include <boost/url/parse.hpp>

namespace nesk {

bool NavigationCheck::allows(std::string_view url) const {
    // A URL the shell cannot read is left to the engine: nobody here could judge it.
    if (!boost::urls::parse_uri(url)) return true;
    if (app_handler && !app_handler(url)) return false;
    if (!view_registered || !view_registered()) return true;
    for (const auto& module : modules) {
        if (module && !module(url)) return false;
    }
    return true;
}

NavigationActionPolicy decide_navigation_action(bool marked_as_download, bool has_download_handler,
                                                std::string_view url, const NavigationCheck& check) {
    if (marked_as_download) {
        return has_download_handler ? NavigationActionPolicy::Download : NavigationActionPolicy::Cancel;
    }
    return check.allows(url) ? NavigationActionPolicy::Allow : NavigationActionPolicy::Cancel;
}

NavigationResponsePolicy decide_navigation_response(bool can_show_mime_type, bool has_download_handler) {
    if (!can_show_mime_type && has_download_handler) return NavigationResponsePolicy::Download;
    return NavigationResponsePolicy::Allow;
}

DownloadStartPolicy decide_download_start(bool has_download_handler) {
    return has_download_handler ? DownloadStartPolicy::Keep : DownloadStartPolicy::Cancel;
}

}  // namespace nesk
