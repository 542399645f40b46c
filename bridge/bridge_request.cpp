/*
 * Builds the owned JSON text that answers carry, from a refusal message or a JSON value.
 */
#include "bridge/bridge_request.hpp"

#include "bridge/json_reader.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

BridgeReply BridgeReply::error(std::string_view text) {
    JsonText json;
    // Two extra for the quotes; escapes may need more.
    json.text.reserve(text.size() + 2);
    append_json_string(json.text, text);
    return {false, std::move(json)};
}

JsonText json_body(const boost::json::value& value) { return JsonText{boost::json::serialize(value)}; }

}  // namespace nesk::bridge
