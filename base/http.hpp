// HTTP request and response records exchanged between the web view and the custom schemes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.hpp"

namespace nesk {

struct HttpHeader {
    std::string name;
    std::string value;
};

// The one header lookup: the first header of that name, ignoring ASCII letter case; null when
// absent.
inline const std::string* find_header(std::span<const HttpHeader> headers, std::string_view name) {
    for (const auto& h : headers)
        if (ascii_iequals(h.name, name)) return &h.value;
    return nullptr;
}

// A request's method, address and headers. Its body is not part of it: a handler that needs
// the body reads it through the BodyReader it is given, so nothing is read for a request that
// is refused (or served) on its headers alone.
struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string url;     // absolute URL text as the engine gave it
    std::vector<HttpHeader> headers;

    const std::string* header(std::string_view name) const { return find_header(headers, name); }
};

struct HttpResponse {
    std::uint16_t status = 200;
    // Headers many answers share, from a table that lives for the whole run, then this
    // answer's own; both in insertion order.
    std::span<const HttpHeader> shared_headers;
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;

    const std::string* header(std::string_view name) const {
        const std::string* shared = find_header(shared_headers, name);
        return shared != nullptr ? shared : find_header(headers, name);
    }
};

}  // namespace nesk
