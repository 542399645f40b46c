#include "bridge/request_origin.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include <boost/url/parse.hpp>

namespace nesk::bridge {

namespace {

struct OriginParts {
    std::string scheme;
    std::string host;
    std::string port;
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Scheme and host compare without regard to case in every URL form, so both are lowered.
std::optional<OriginParts> origin_parts(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return std::nullopt;
    return OriginParts{lower(parsed->scheme()), lower(parsed->encoded_host()),
                       std::string(parsed->port())};
}

}  // namespace

RequestOrigin classify_origin(std::string_view originUrl, std::string_view packagedBase,
                              std::span<const std::string> appSchemes) {
    RequestOrigin result{RequestOrigin::Kind::Remote, originUrl};
    const auto origin = origin_parts(originUrl);
    if (!origin) return result;

    bool local = origin->scheme == "shell" && origin->host == "localhost";
    if (!local) {
        if (const auto base = origin_parts(packagedBase)) {
            local = origin->scheme == base->scheme && origin->host == base->host &&
                    origin->port == base->port;
        }
    }
    if (!local) {
        local = std::any_of(appSchemes.begin(), appSchemes.end(),
                            [&](const std::string& s) { return lower(s) == origin->scheme; });
    }
    if (local) result.kind = RequestOrigin::Kind::Local;
    return result;
}

RequestOrigin classify_origin(std::string_view originUrl) {
    return classify_origin(originUrl, kPackagedPagesBase, {});
}

}  // namespace nesk::bridge
