#include "access/request_origin.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/url_origin.hpp"

namespace nesk::access {

RequestOrigin classify_origin(std::string_view origin_url, std::string_view packaged_base,
                              std::span<const std::string> app_schemes) {
    RequestOrigin result{RequestOrigin::Kind::Remote, origin_url};
    const auto origin = url_origin(origin_url);
    if (!origin) return result;

    const bool local = (origin->scheme == "shell" && origin->host == "localhost") ||
                       origin == url_origin(packaged_base) ||
                       std::any_of(app_schemes.begin(), app_schemes.end(),
                                   [&](const std::string& s) { return ascii_iequals(s, origin->scheme); });
    if (local) result.kind = RequestOrigin::Kind::Local;
    return result;
}

RequestOrigin classify_origin(std::string_view origin_url) {
    return classify_origin(origin_url, kPackagedPagesBase, {});
}

}  // namespace nesk::access
