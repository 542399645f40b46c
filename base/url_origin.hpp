// A URL's origin: the one place this program works out which site a URL belongs to. The answers
// callers need (the "Access-Control-Allow-Origin" text, "same site as the web client?", "is this
// the packaged pages?") are all read off `url_origin`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nesk {

// Scheme and host in lower case (an IPv6 host keeps its brackets); the port only when the URL
// names one other than its scheme's default.
struct UrlOrigin {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;

    // Whether the web gives this scheme's URLs this tuple as their origin (http, https, ws, wss,
    // ftp); for every other scheme, a custom one included, the web's origin is opaque.
    bool web_tuple() const;
    // "scheme://host[:port]".
    std::string text() const;
    bool operator==(const UrlOrigin&) const = default;
};

// None when `url` is not an absolute URL with a host, or names a port beyond 65535.
std::optional<UrlOrigin> url_origin(std::string_view url);

// The origin as the web serializes it, as in "Access-Control-Allow-Origin": the tuple for the
// schemes that have one, the wrapped URL's for a blob: URL of an http(s) page, "null" for every
// other URL and for text that is not one.
std::string web_origin_text(std::string_view url);

}  // namespace nesk
