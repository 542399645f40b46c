/*
 * Sorts a request's origin into local or remote. The result starts as remote and turns local only
 * on a match, so a URL without a readable origin stays remote.
 */
#include "bridge/request_origin.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/url_origin.hpp"

namespace nesk::bridge {

RequestOrigin classify_origin(std::string_view originUrl, std::string_view packagedBase,
                              std::span<const std::string> appSchemes) {
    RequestOrigin result{RequestOrigin::Kind::Remote, originUrl};
    const auto origin = url_origin(originUrl);
    if (!origin) return result;

    // If packagedBase has no origin of its own, the comparison with it is false, since `origin`
    // holds a value by now.
    const bool local = (origin->scheme == "shell" && origin->host == "localhost") ||
                       origin == url_origin(packagedBase) ||
                       std::any_of(appSchemes.begin(), appSchemes.end(),
                                   [&](const std::string& s) { return ascii_iequals(s, origin->scheme); });
    if (local) result.kind = RequestOrigin::Kind::Local;
    return result;
}

RequestOrigin classify_origin(std::string_view originUrl) {
    return classify_origin(originUrl, kPackagedPagesBase, {});
}

}  // namespace nesk::bridge
