// A parsed bridge request and its answer, whichever transport carried them.
#pragma once

#include "shell/http.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nesk::bridge {

using RawBytes = std::vector<std::uint8_t>;

// A command's arguments or result: a JSON value or raw bytes.
using BridgeBody = std::variant<boost::json::value, RawBytes>;

struct BridgeRequest {
    std::string command;
    std::uint32_t success_id = 0;
    std::uint32_t error_id = 0;
    std::string origin_url;            // "Origin" header, or the posting frame's URL
    BridgeBody body;
    std::vector<HttpHeader> headers;   // all request headers, or the message's options.headers
    std::string key;                   // the key the page claims to hold

    const std::string* header(std::string_view name) const { return find_header(headers, name); }
};

struct BridgeReply {
    bool ok = false;
    BridgeBody body;

    static BridgeReply success(BridgeBody body) { return {true, std::move(body)}; }
    // A refusal: the text as a JSON string.
    static BridgeReply error(std::string text) {
        return {false, boost::json::value(boost::json::string(text))};
    }
};

// Dispatches one parsed request; none means it must get no answer at all.
using DispatchFn = std::function<std::optional<BridgeReply>(const BridgeRequest&)>;

}  // namespace nesk::bridge
