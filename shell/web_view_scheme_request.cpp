#include "shell/web_view_scheme_request.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace nesk {

namespace {

bool is_token(std::string_view s) {
    static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || kExtra.find(c) != std::string_view::npos;
    });
}

bool is_field_value(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

}  // namespace

std::optional<HttpRequest> make_scheme_request(std::string_view method, std::string_view url,
                                               std::vector<HttpHeader> headers, std::vector<std::uint8_t> body) {
    if (!is_token(method) || url.empty()) return std::nullopt;
    for (const auto& h : headers) {
        if (!is_token(h.name) || !is_field_value(h.value)) return std::nullopt;
    }
    return HttpRequest{std::string(method), std::string(url), std::move(headers), std::move(body)};
}

HttpResponse unreadable_request_response() {
    HttpResponse r;
    r.status = 404;
    return r;
}

bool method_may_carry_body(std::string_view method) { return method != "GET" && method != "HEAD"; }

bool engine_reserved_scheme(std::string_view scheme) {
    static constexpr std::array<std::string_view, 12> kReserved = {
        "http", "https", "file", "about", "data", "blob", "javascript", "ws", "wss", "ftp", "resource", "webkit-pdfjs-viewer"};
    std::string lower(scheme);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kReserved.begin(), kReserved.end(), lower) != kReserved.end();
}

}  // namespace nesk
