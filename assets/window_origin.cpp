#include "assets/window_origin.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include "base/ascii.hpp"

namespace nesk::assets {
namespace {

// Only these schemes have tuple origins; every other scheme's origin is opaque.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 5> kDefaultPorts{{
    {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}}};

std::string tuple_origin(std::string_view url, int depth) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return "null";
    const boost::urls::url_view& u = *parsed;
    const std::string scheme = ascii_lower(u.scheme());

    // A blob: URL carries the origin of the URL it wraps.
    if (scheme == "blob" && depth == 0) {
        const std::string inner = tuple_origin(std::string_view(u.encoded_path()), depth + 1);
        return (inner.rfind("http://", 0) == 0 || inner.rfind("https://", 0) == 0) ? inner : "null";
    }
    for (const auto& [known, default_port] : kDefaultPorts) {
        if (scheme != known) continue;
        if (!u.has_authority() || u.encoded_host().empty()) return "null";
        std::string origin = scheme + "://" + ascii_lower(std::string_view(u.encoded_host()));
        if (u.has_port() && !u.port().empty()) {
            // Boost.URL accepts any digit run and wraps it to 16 bits; a URL parser refuses it.
            const std::string_view text = u.port();
            unsigned long port = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
            if (ec != std::errc{} || end != text.data() + text.size() || port > 65535) return "null";
            if (port != default_port) origin += ":" + std::to_string(port);
        }
        return origin;
    }
    return "null";
}

}  // namespace

std::string window_origin(std::string_view window_url) { return tuple_origin(window_url, 0); }

}  // namespace nesk::assets
