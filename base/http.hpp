// HTTP request and response records exchanged between the web view and the custom schemes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// An answer of a custom scheme. Its headers are written through add_header and
// set_shared_headers and read whole through complete_headers (or one by one through header), so
// no platform adapter puts an answer's header list together for itself.
class HttpResponse {
public:
    std::uint16_t status = 200;
    std::vector<std::uint8_t> body;

    // Headers many answers share, from a table that lives for the whole run; they come first.
    void set_shared_headers(std::span<const HttpHeader> shared) { shared_headers_ = shared; }
    // This answer's own headers, after the shared ones, in the order they are added.
    void add_header(std::string name, std::string value) { headers_.push_back({std::move(name), std::move(value)}); }

    const std::string* header(std::string_view name) const {
        const std::string* shared = find_header(shared_headers_, name);
        return shared != nullptr ? shared : find_header(headers_, name);
    }

private:
    friend std::vector<HttpHeader> complete_headers(const HttpResponse& response);

    std::span<const HttpHeader> shared_headers_;
    std::vector<HttpHeader> headers_;
};

// Every header the answer carries, as the engine is to send it: the shared ones, then the
// answer's own, each list in its order.
inline std::vector<HttpHeader> complete_headers(const HttpResponse& response) {
    std::vector<HttpHeader> all;
    all.reserve(response.shared_headers_.size() + response.headers_.size());
    all.insert(all.end(), response.shared_headers_.begin(), response.shared_headers_.end());
    all.insert(all.end(), response.headers_.begin(), response.headers_.end());
    return all;
}

}  // namespace nesk
