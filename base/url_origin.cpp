#include "base/url_origin.hpp"

#include <array>
#include <charconv>
#include <utility>

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include "base/ascii.hpp"

namespace nesk {
namespace {

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 5> kTupleSchemes{
    {{"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}}};

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    for (const auto& [known, port] : kTupleSchemes)
        if (scheme == known) return port;
    return std::nullopt;
}

}  // namespace

bool UrlOrigin::web_tuple() const { return default_port(scheme).has_value(); }

std::string UrlOrigin::text() const {
    std::string out = scheme + "://" + host;
    if (port) out += ":" + std::to_string(*port);
    return out;
}

std::optional<UrlOrigin> url_origin(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty()) return std::nullopt;
    UrlOrigin origin{ascii_lower(parsed->scheme()), ascii_lower(std::string_view(parsed->encoded_host())), {}};
    if (parsed->has_port() && !parsed->port().empty()) {
        // Boost.URL accepts any digit run and wraps it to 16 bits; a URL parser refuses it.
        const std::string_view text = parsed->port();
        unsigned long port = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
        if (ec != std::errc{} || end != text.data() + text.size() || port > 65535) return std::nullopt;
        if (port != default_port(origin.scheme)) origin.port = static_cast<std::uint16_t>(port);
    }
    return origin;
}

std::string web_origin_text(std::string_view url) {
    if (auto parsed = boost::urls::parse_uri(url); parsed && ascii_iequals(parsed->scheme(), "blob")) {
        // A blob: URL carries the origin of the http(s) page that made it.
        const auto inner = url_origin(std::string_view(parsed->encoded_path()));
        return inner && (inner->scheme == "http" || inner->scheme == "https") ? inner->text() : "null";
    }
    const auto origin = url_origin(url);
    return origin && origin->web_tuple() ? origin->text() : "null";
}

}  // namespace nesk
