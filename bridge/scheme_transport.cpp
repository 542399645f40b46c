#include "bridge/scheme_transport.hpp"

#include "bridge/json_text.hpp"
#include "bridge/mime_type.hpp"
#include "bridge/text_checks.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

HttpResponse base_response(std::uint16_t status) {
    HttpResponse r;
    r.status = status;
    r.headers.push_back({"Access-Control-Allow-Origin", "*"});
    r.headers.push_back({"Access-Control-Expose-Headers", "Shell-Response"});
    return r;
}

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view trim_http_whitespace(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The path of an absolute URL text without its leading "/", before any query or fragment.
std::string_view encoded_command(std::string_view url) {
    std::size_t start;
    if (auto sep = url.find("://"); sep != std::string_view::npos) {
        start = url.find_first_of("/?#", sep + 3);
        if (start == std::string_view::npos) return {};
    } else {
        auto colon = url.find(':');
        start = colon == std::string_view::npos ? 0 : colon + 1;
    }
    std::string_view path = url.substr(start);
    path = path.substr(0, path.find_first_of("?#"));
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

// The header value when present and plain text; otherwise the refusal for it.
std::variant<std::string_view, std::string> visible_header(const HttpRequest& request, std::string_view name,
                                                           std::string missing, std::string not_text) {
    const std::string* value = request.header(name);
    if (value == nullptr) return missing;
    if (!is_visible_header_text(*value)) return not_text;
    return std::string_view(*value);
}

std::variant<std::uint32_t, std::string> id_header(const HttpRequest& request, std::string_view name,
                                                   std::string_view what) {
    auto value = visible_header(request, name, "missing " + std::string(name) + " header",
                                std::string(what) + " header value must be a string");
    if (auto* refusal = std::get_if<std::string>(&value)) return std::move(*refusal);
    auto id = parse_u32(std::get<std::string_view>(value));
    if (!id) return std::string(what) + " header value must be a numeric string";
    return *id;
}

}  // namespace

std::variant<BridgeRequest, std::string> parse_scheme_request(const HttpRequest& request,
                                                              const BodyReader& read_body) {
    BridgeRequest out;
    out.command = percent_decode_lossy(encoded_command(request.url));

    // A content type the page could not have set as plain text counts as raw bytes.
    std::string_view content_type = kOctetStream;
    if (const std::string* ct = request.header("Content-Type"); ct != nullptr && is_visible_header_text(*ct)) {
        if (!parse_mime_type(*ct)) return std::string("unknown content type");
        content_type = *ct;
    }

    auto key = visible_header(request, "Shell-Invoke-Key", "missing Shell-Invoke-Key header",
                              "Shell invoke key header value must be a string");
    if (auto* refusal = std::get_if<std::string>(&key)) return std::move(*refusal);
    out.key = std::get<std::string_view>(key);

    auto origin = visible_header(request, "Origin", "missing Origin header",
                                 "Origin header value must be a string");
    if (auto* refusal = std::get_if<std::string>(&origin)) return std::move(*refusal);
    if (!is_absolute_url(std::get<std::string_view>(origin))) return std::string("Origin header is not a valid URL");
    out.origin_url = std::get<std::string_view>(origin);

    auto success = id_header(request, "Shell-Callback", "Shell callback");
    if (auto* refusal = std::get_if<std::string>(&success)) return std::move(*refusal);
    out.success_id = std::get<std::uint32_t>(success);
    auto error = id_header(request, "Shell-Error", "Shell error");
    if (auto* refusal = std::get_if<std::string>(&error)) return std::move(*refusal);
    out.error_id = std::get<std::uint32_t>(error);

    // Only these two exact types are read; anything else (parameters included) is refused
    // before the body is touched.
    std::string_view exact = trim_http_whitespace(content_type);
    const bool raw = equals_ignoring_case(exact, kOctetStream);
    const bool json = equals_ignoring_case(exact, kJson);
    if (!raw && !json) return "content type " + std::string(content_type) + " is not implemented";

    std::optional<RawBytes> body = read_body ? read_body() : std::optional<RawBytes>(RawBytes{});
    if (!body) return std::string("failed to read the request body");
    if (raw) {
        out.body = std::move(*body);
    } else if (body->empty()) {
        out.body = boost::json::object();
    } else {
        auto parsed = parse_json({reinterpret_cast<const char*>(body->data()), body->size()});
        if (auto* refusal = std::get_if<std::string>(&parsed)) return std::move(*refusal);
        out.body = std::move(std::get<boost::json::value>(parsed));
    }

    out.headers = request.headers;
    return out;
}

HttpResponse scheme_reply(const BridgeReply& reply) {
    HttpResponse r = base_response(200);
    r.headers.push_back({"Shell-Response", reply.ok ? "ok" : "error"});
    if (const auto* bytes = std::get_if<RawBytes>(&reply.body)) {
        r.headers.push_back({"Content-Type", std::string(kOctetStream)});
        r.body = *bytes;
    } else {
        r.headers.push_back({"Content-Type", std::string(kJson)});
        r.body = bytes_of(boost::json::serialize(std::get<boost::json::value>(reply.body)));
    }
    return r;
}

HttpResponse scheme_refusal(std::uint16_t status, std::string_view text) {
    HttpResponse r = base_response(status);
    r.headers.push_back({"Content-Type", "text/plain"});
    r.body = bytes_of(text);
    return r;
}

std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const BodyReader& read_body, const DispatchFn& dispatch) {
    if (request.method == "OPTIONS") {
        HttpResponse r = base_response(200);
        r.headers.push_back({"Access-Control-Allow-Headers", "*"});
        return r;
    }
    if (request.method != "POST") return scheme_refusal(405, "only POST and OPTIONS are allowed");
    if (!webview_alive) return scheme_refusal(500, "failed to acquire webview reference");

    auto parsed = parse_scheme_request(request, read_body);
    if (auto* refusal = std::get_if<std::string>(&parsed)) return scheme_refusal(500, *refusal);

    std::optional<BridgeReply> reply = dispatch(std::get<BridgeRequest>(parsed));
    if (!reply) return std::nullopt;
    return scheme_reply(*reply);
}

std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const DispatchFn& dispatch) {
    BodyReader from_request = [&request]() -> std::optional<RawBytes> { return request.body; };
    return serve_scheme_request(request, webview_alive, from_request, dispatch);
}

}  // namespace nesk::bridge
