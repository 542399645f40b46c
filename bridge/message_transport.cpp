#include "bridge/message_transport.hpp"

#include "bridge/json_text.hpp"
#include "bridge/script_template.hpp"
#include "bridge/text_checks.hpp"

#include <boost/json/serialize.hpp>

namespace nesk::bridge {

namespace json = boost::json;

namespace {

std::optional<std::uint32_t> as_u32(const json::value& v) {
    if (v.is_uint64() && v.get_uint64() <= 0xFFFFFFFFull) return static_cast<std::uint32_t>(v.get_uint64());
    if (v.is_int64() && v.get_int64() >= 0 && v.get_int64() <= 0xFFFFFFFFll) {
        return static_cast<std::uint32_t>(v.get_int64());
    }
    return std::nullopt;
}

std::string missing(std::string_view member) { return "missing field `" + std::string(member) + "`"; }

std::string wrong_type(std::string_view member, std::string_view expected) {
    return "invalid type for `" + std::string(member) + "`: expected " + std::string(expected);
}

}  // namespace

std::variant<BridgeRequest, std::string> parse_page_message(std::string_view text, std::string_view frame_url) {
    auto parsed = parse_json(text);
    if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
    const json::value& root = std::get<json::value>(parsed);
    const json::object* message = root.if_object();
    if (message == nullptr) return std::string("invalid type: expected a message object");

    BridgeRequest out;
    out.origin_url = frame_url;

    const json::value* cmd = message->if_contains("cmd");
    if (cmd == nullptr) return missing("cmd");
    if (!cmd->is_string()) return wrong_type("cmd", "a string");
    out.command = cmd->get_string();

    for (auto [member, target] : {std::pair{"callback", &out.success_id}, std::pair{"error", &out.error_id}}) {
        const json::value* v = message->if_contains(member);
        if (v == nullptr) return missing(member);
        auto id = as_u32(*v);
        if (!id) return wrong_type(member, "an unsigned 32-bit number");
        *target = *id;
    }

    const json::value* payload = message->if_contains("payload");
    if (payload == nullptr) return missing("payload");
    out.body = *payload;

    if (const json::value* options = message->if_contains("options"); options != nullptr && !options->is_null()) {
        if (!options->is_object()) return wrong_type("options", "an object");
        if (const json::value* headers = options->get_object().if_contains("headers"); headers != nullptr) {
            if (!headers->is_object()) return wrong_type("options.headers", "an object");
            for (const auto& h : headers->get_object()) {
                if (!h.value().is_string()) return wrong_type("options.headers", "string values");
                out.headers.push_back({std::string(h.key()), std::string(h.value().get_string())});
            }
        }
        if (const json::value* blocked = options->get_object().if_contains("customProtocolIpcBlocked");
            blocked != nullptr && !blocked->is_bool()) {
            return wrong_type("options.customProtocolIpcBlocked", "a boolean");
        }
    }

    const json::value* key = message->if_contains("__SHELL_INVOKE_KEY__");
    if (key == nullptr) return missing("__SHELL_INVOKE_KEY__");
    if (!key->is_string()) return wrong_type("__SHELL_INVOKE_KEY__", "a string");
    out.key = key->get_string();
    return out;
}

std::string body_json_text(const BridgeBody& body) {
    if (const auto* bytes = std::get_if<RawBytes>(&body)) {
        std::string out = "[";
        for (std::size_t i = 0; i < bytes->size(); ++i) {
            if (i > 0) out.push_back(',');
            out += std::to_string((*bytes)[i]);
        }
        out.push_back(']');
        return out;
    }
    return json::serialize(std::get<json::value>(body));
}

std::string run_callback_script(std::uint32_t id, std::string_view json_text) {
    std::string out = "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
    const bool structured = !json_text.empty() && (json_text.front() == '{' || json_text.front() == '[');
    if (structured && json_text.size() > kJsonParseThreshold) {
        std::string expression = json_parse_expression(json_text);
        // The expression adds "JSON.parse('" and "')" (14 characters) to the escaped text.
        if (expression.size() - 14 <= kMaxJsonParseLiteral) {
            out += expression;
        } else {
            out += json_text;
        }
    } else {
        out += json_text;
    }
    out += ")";
    return out;
}

std::string reply_script(const BridgeRequest& request, const BridgeReply& reply) {
    return run_callback_script(reply.ok ? request.success_id : request.error_id, body_json_text(reply.body));
}

std::string console_error_script(std::string_view description) {
    return "console.error(" + json::serialize(json::string(description)) + ")";
}

std::optional<std::string> serve_page_message(std::string_view text, std::string_view frame_url,
                                              const DispatchFn& dispatch) {
    if (!is_absolute_url(frame_url)) return std::nullopt;
    auto parsed = parse_page_message(text, frame_url);
    if (auto* error = std::get_if<std::string>(&parsed)) return console_error_script(*error);
    const BridgeRequest& request = std::get<BridgeRequest>(parsed);
    std::optional<BridgeReply> reply = dispatch(request);
    if (!reply) return std::nullopt;
    return reply_script(request, *reply);
}

}  // namespace nesk::bridge
