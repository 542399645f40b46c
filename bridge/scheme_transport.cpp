/*
 * Serves bridge calls that arrive as HTTP requests: the command is in the URL path, the ids, key
 * and origin are in headers, and the arguments are in the body. serve_scheme_request settles
 * OPTIONS and bad methods itself, lets parse_scheme_request check the rest, and hands the result
 * to the dispatcher. The header checks come before the body is read, and the first failure ends
 * the parse with a text that becomes a plain-text response. The bridge request may point into the
 * HTTP request and the storage, so both have to live until the dispatch returns.
 */
#include "bridge/scheme_transport.hpp"

#include "base/ascii.hpp"
#include "base/percent_decoding.hpp"

#include "bridge/json_reader.hpp"
#include "bridge/mime_type.hpp"
#include "bridge/text_checks.hpp"

#include <tuple>

namespace nesk::bridge {

namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

// Every answer's headers, whatever its status: a page of any origin can read every answer and
// its `Shell-Response` header. Each kind of answer has one table for the whole run.
std::vector<HttpHeader> answer_headers(std::initializer_list<HttpHeader> own) {
    std::vector<HttpHeader> all{{"Access-Control-Allow-Origin", "*"},
                                {"Access-Control-Expose-Headers", "Shell-Response"}};
    all.insert(all.end(), own);
    return all;
}

const std::vector<HttpHeader>& headers_of_options() {
    // Answers the browser's CORS preflight: without this header a page could not send
    // Shell-Invoke-Key and the other custom headers. POST needs no header of its own, as CORS
    // allows it by default.
    static const auto headers = answer_headers({{"Access-Control-Allow-Headers", "*"}});
    return headers;
}
const std::vector<HttpHeader>& headers_of_refusal() {
    static const auto headers = answer_headers({{"Content-Type", "text/plain"}});
    return headers;
}
// Four tables, one for each pairing of outcome and body kind, all built on the first call and then
// kept, so later replies build no header list.
const std::vector<HttpHeader>& headers_of_reply(bool ok, bool bytes) {
    static const auto ok_json = answer_headers({{"Shell-Response", "ok"}, {"Content-Type", std::string(kJson)}});
    static const auto ok_bytes =
        answer_headers({{"Shell-Response", "ok"}, {"Content-Type", std::string(kOctetStream)}});
    static const auto error_json = answer_headers({{"Shell-Response", "error"}, {"Content-Type", std::string(kJson)}});
    static const auto error_bytes =
        answer_headers({{"Shell-Response", "error"}, {"Content-Type", std::string(kOctetStream)}});
    return ok ? (bytes ? ok_bytes : ok_json) : (bytes ? error_bytes : error_json);
}

std::string_view trim_http_whitespace(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

// The path of an absolute URL text without its leading "/", before any query or fragment.
std::string_view encoded_command(std::string_view url) {
    std::size_t at = url.find(':');
    if (at == std::string_view::npos) {
        at = 0;
    } else if (url.substr(at, 3) == "://") {
        at += 3;
        while (at < url.size() && url[at] != '/' && url[at] != '?' && url[at] != '#') ++at;  // the host
    } else {
        ++at;
    }
    std::size_t end = at;
    while (end < url.size() && url[end] != '?' && url[end] != '#') ++end;
    std::string_view path = url.substr(at, end - at);
    // Removes a single slash, so a path of "//cmd" gives "/cmd".
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

// The header's value when present and plain text; otherwise null, with the refusal for it.
const std::string* plain_text_header(const std::string* value, std::string_view missing, std::string_view not_text,
                                     std::string_view& refusal) {
    // `refusal` is written only on failure, so callers must look at the returned pointer first.
    if (value == nullptr) {
        refusal = missing;
    } else if (!is_visible_header_text(*value)) {
        refusal = not_text;
        value = nullptr;
    }
    return value;
}

struct IdHeader {
    std::string_view missing;
    std::string_view not_text;
    std::string_view not_number;
};

constexpr IdHeader kSuccessId{"missing Shell-Callback header", "Shell callback header value must be a string",
                              "Shell callback header value must be a numeric string"};
constexpr IdHeader kErrorId{"missing Shell-Error header", "Shell error header value must be a string",
                            "Shell error header value must be a numeric string"};

// The id, or none with the refusal for its header.
std::optional<std::uint32_t> id_header(const std::string* value, const IdHeader& h, std::string_view& refusal) {
    // Three failures, three texts: no header, unreadable text, or text that is no 32-bit number.
    value = plain_text_header(value, h.missing, h.not_text, refusal);
    if (value == nullptr) return std::nullopt;
    auto id = parse_u32(*value);
    if (!id) refusal = h.not_number;
    return id;
}

}  // namespace

Result<BridgeRequest> parse_scheme_request(const HttpRequest& request, const BodyReader& read_body,
                                           RequestStorage& storage) {
    using Refusal = Result<BridgeRequest>;
    BridgeRequest out;
    // Decoding comes after encoded_command has cut the path out, so an encoded question mark does
    // not end the command: "a%3Fb" arrives as "a?b".
    out.command = percent_decode_lossy(encoded_command(request.url), storage.command);

    // A content type the page could not have set as plain text counts as raw bytes.
    std::string_view content_type = kOctetStream;
    // An absent type and one that is not plain text both keep the octet-stream default and are no
    // error here.
    const std::string* type = request.header("Content-Type");
    if (type != nullptr && is_visible_header_text(*type)) {
        // "text" is refused here as unknown; "text/plain" is well formed and gets as far as the
        // check for the two supported types.
        if (!is_mime_type(*type)) return Refusal::refused("unknown content type");
        content_type = *type;
    }

    std::string_view refusal;
    const std::string* key = plain_text_header(request.header("Shell-Invoke-Key"), "missing Shell-Invoke-Key header",
                                               "Shell invoke key header value must be a string", refusal);
    if (key == nullptr) return Refusal::refused(std::string(refusal));
    out.key = *key;

    const std::string* origin = plain_text_header(request.header("Origin"), "missing Origin header",
                                                  "Origin header value must be a string", refusal);
    if (origin == nullptr) return Refusal::refused(std::string(refusal));
    if (!is_absolute_url(*origin)) return Refusal::refused("Origin header is not a valid URL");
    out.origin_url = *origin;

    for (auto [value, header, target] : {std::tuple{request.header("Shell-Callback"), &kSuccessId, &out.success_id},
                                         std::tuple{request.header("Shell-Error"), &kErrorId, &out.error_id}}) {
        std::optional<std::uint32_t> id = id_header(value, *header, refusal);
        if (!id) return Refusal::refused(std::string(refusal));
        *target = *id;
    }

    // Only these two exact types are read; anything else (parameters included) is refused
    // before the body is touched.
    const std::string_view exact = trim_http_whitespace(content_type);
    const bool raw = ascii_iequals(exact, kOctetStream);
    const bool json = ascii_iequals(exact, kJson);
    if (!raw && !json) return Refusal::refused("content type " + std::string(content_type) + " is not implemented");

    BodyRead body = read_body();
    if (const auto* failure = std::get_if<BodyFailure>(&body)) {
        return Refusal::refused(
            std::string(*failure == BodyFailure::TooLarge ? kBodyTooLargeText : kUnreadableBodyText));
    }
    // The bytes move into the caller's storage because the body views made below would dangle once
    // `body` goes out of scope.
    storage.body = std::move(std::get<std::vector<std::uint8_t>>(body));
    if (raw) {
        out.body = std::span<const std::uint8_t>(storage.body);
    } else if (!storage.body.empty()) {
        const std::string_view text(reinterpret_cast<const char*>(storage.body.data()), storage.body.size());
        // Syntax is checked here, yet the text is handed on unparsed, so the receiver gets the
        // page's bytes unchanged.
        if (Result<void> json = check_json(text); !json) return Refusal::refused(std::move(json.error));
        out.body = JsonView{text};
    }  // an empty JSON body stands for {}

    out.headers = request.headers;
    return {std::move(out), {}};
}

HttpResponse scheme_reply(const BridgeReply& reply) {
    HttpResponse r;
    const auto* bytes = std::get_if<RawBytes>(&reply.body);
    // The status is not set for either outcome, so a failed command differs from a successful one
    // by its Shell-Response header, "error" or "ok".
    r.set_shared_headers(headers_of_reply(reply.ok, bytes != nullptr));
    if (bytes != nullptr) {
        r.body = *bytes;
    } else {
        const std::string& text = std::get<JsonText>(reply.body).text;
        r.body.assign(text.begin(), text.end());
    }
    return r;
}

HttpResponse scheme_refusal(std::uint16_t status, std::string_view text) {
    HttpResponse r;
    r.status = status;
    r.set_shared_headers(headers_of_refusal());
    r.body.assign(text.begin(), text.end());
    return r;
}

std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const BodyReader& read_body, const DispatchFn& dispatch) {
    // Comes before the web view test, so a preflight is answered even when the view is gone.
    if (request.method == "OPTIONS") {
        HttpResponse r;
        r.set_shared_headers(headers_of_options());
        return r;
    }
    if (request.method != "POST") return scheme_refusal(405, "only POST and OPTIONS are allowed");
    if (!webview_alive) return scheme_refusal(500, "failed to acquire webview reference");

    RequestStorage storage;
    auto parsed = parse_scheme_request(request, read_body, storage);
    if (!parsed) return scheme_refusal(500, parsed.error);

    std::optional<BridgeReply> reply = dispatch(*parsed);
    // No reply from the dispatcher means no response from here, which the caller has to expect.
    if (!reply) return std::nullopt;
    return scheme_reply(*reply);
}

BodyReader body_reader_of(std::span<const std::uint8_t> body) {
    // Captures the span, not the bytes, so the buffer must outlive the reader. Each call makes a
    // fresh copy, which parse_scheme_request can move from.
    return [body]() -> BodyRead { return std::vector<std::uint8_t>(body.begin(), body.end()); };
}

}  // namespace nesk::bridge
