#include "assets/shell_request.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/content_sniffer.hpp"
#include "base/percent_decoding.hpp"
#include "base/utf8.hpp"
#include "access/request_origin.hpp"

namespace nesk::assets {
namespace {

constexpr std::string_view kPrefix = access::kPackagedPagesBase;
constexpr std::string_view kAllowOrigin = "Access-Control-Allow-Origin";

constexpr auto kExtensionTypes = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
});

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string key_of(std::string_view path) {
    return path.starts_with('/') ? std::string(path) : std::string("/").append(path);
}

HttpResponse plain_error(std::string_view window_origin, std::string_view message) {
    HttpResponse r;
    r.status = 500;
    r.add_header("Content-Type", "text/plain");
    r.add_header(std::string(kAllowOrigin), std::string(window_origin));
    r.body.assign(message.begin(), message.end());
    return r;
}

// HTTP field values may hold visible bytes, spaces and tabs, but no other control character.
std::optional<std::string> first_invalid_header(const HttpResponse& response) {
    for (const auto& h : complete_headers(response)) {
        for (const char c : h.value) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\t') || u == 0x7F) return h.name;
        }
    }
    return std::nullopt;
}

struct Resolved {
    std::string key;
    std::vector<std::uint8_t> content;
};

// The candidates are tried in order and a stored entry that does not decompress counts as a
// miss, so a damaged asset falls through to the next candidate rather than failing the request.
std::optional<Resolved> resolve(const AssetTable& table, std::string_view path) {
    const std::string key = key_of(path);
    for (std::string candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (auto content = table.get(candidate)) return Resolved{std::move(candidate), std::move(*content)};
    }
    return std::nullopt;
}

}  // namespace

std::string_view content_type_for_extension(std::string_view path) {
    const auto dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (const auto& [ext, type] : kExtensionTypes) {
        if (ext == extension) return type;
    }
    return "text/html";
}

HttpResponse answer_shell_request(const AssetTable& table, std::string_view request_url, std::string_view window_origin,
                                  std::span<const HttpHeader> extra_headers) {
    std::string_view text = request_url.substr(0, request_url.find_first_of("?#"));
    std::string_view raw_path = text.starts_with(kPrefix) ? text.substr(kPrefix.size()) : std::string_view{};

    HttpResponse response;
    response.status = 200;
    for (const HttpHeader& h : extra_headers) response.add_header(h.name, h.value);
    response.add_header(std::string(kAllowOrigin), std::string(window_origin));

    if (raw_path.ends_with('/')) raw_path.remove_suffix(1);
    std::string decoded;
    std::string path(percent_decode_lossy(raw_path, decoded));
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.empty()) path = "index.html";

    auto resolved = resolve(table, path);
    if (!resolved) return plain_error(window_origin, "asset not found: " + path);

    std::vector<std::uint8_t> body = std::move(resolved->content);
    if (ends_with(resolved->key, ".html")) {
        const std::string_view as_text(reinterpret_cast<const char*>(body.data()), body.size());
        if (!is_valid_utf8(as_text)) {
            const std::string repaired = utf8_lossy(as_text);
            body.assign(repaired.begin(), repaired.end());
        }
    }

    std::string_view type;
    if (ends_with(path, ".svg")) {
        type = content_type_for_extension(path);
    } else {
        const auto sniffed = sniff_content_type(body);
        type = (sniffed && *sniffed != "text/plain") ? *sniffed : content_type_for_extension(path);
    }
    response.add_header("Content-Type", std::string(type));

    if (const auto bad = first_invalid_header(response)) {
        return plain_error(window_origin, "invalid HTTP header value for \"" + *bad + "\"");
    }
    response.body = std::move(body);
    return response;
}

}  // namespace nesk::assets
