// A parsed bridge request and its answer, whichever transport carried them.
#pragma once

#include "base/http.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nesk::bridge {

using RawBytes = std::vector<std::uint8_t>;

// JSON text already known to be one valid value; a view for requests, owned for answers.
struct JsonView {
    std::string_view text;
};
struct JsonText {
    std::string text;
    bool operator==(const JsonText&) const = default;
};

// A command's arguments as the request carried them.
using RequestBody = std::variant<JsonView, std::span<const std::uint8_t>>;

// A command's result: JSON text or raw bytes.
using BridgeBody = std::variant<JsonText, RawBytes>;

// One request as the dispatch sees it. Its texts are views into what the transport received
// (or into the transport's storage for what it had to decode), valid during the dispatch only:
// a request is parsed and dispatched on every call, never kept.
struct BridgeRequest {
    std::string_view command;
    std::uint32_t success_id = 0;
    std::uint32_t error_id = 0;
    std::string_view origin_url;  // "Origin" header, or the posting frame's URL
    RequestBody body = JsonView{"{}"};
    std::span<const HttpHeader> headers;  // all request headers, or the message's options.headers
    std::string_view key;                 // the key the page claims to hold

    const std::string* header(std::string_view name) const { return find_header(headers, name); }
};

// What a transport had to decode or read for a request, kept while the request is dispatched.
struct RequestStorage {
    std::string command;
    std::string key;
    std::vector<HttpHeader> headers;
    std::vector<std::uint8_t> body;
};

struct BridgeReply {
    bool ok = false;
    BridgeBody body;

    static BridgeReply success(BridgeBody body) { return {true, std::move(body)}; }
    // A refusal: the text as a JSON string.
    static BridgeReply error(std::string_view text);
};

// The JSON text of a value, as an answer body.
JsonText json_body(const boost::json::value& value);

// Dispatches one parsed request; none means it must get no answer at all.
using DispatchFn = std::function<std::optional<BridgeReply>(const BridgeRequest&)>;

}  // namespace nesk::bridge
