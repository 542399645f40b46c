/*
 * Reads a JSON message posted by a page in one pass, turns it into a bridge request, and writes
 * the JavaScript that carries the answer back. serve_page_message drives the whole trip: it
 * parses, dispatches, and renders either the reply or an error report. The parser only records
 * what it finds in Members and judges it after the text has been read to its end, so a syntax
 * error outranks a missing or mistyped field. Texts without escapes stay views into the message,
 * which along with the storage must therefore outlive the request.
 */
#include "bridge/message_transport.hpp"

#include "base/script_template.hpp"
#include "bridge/json_reader.hpp"
#include "bridge/script_sources.hpp"
#include "bridge/text_checks.hpp"

#include <charconv>

namespace nesk::bridge {

namespace {

std::string missing(std::string_view member) { return "missing field `" + std::string(member) + "`"; }

std::string wrong_type(std::string_view member, std::string_view expected) {
    return "invalid type for `" + std::string(member) + "`: expected " + std::string(expected);
}

// A member's text: a view into the message when it holds no escape, else decoded into `storage`.
std::string_view string_member(std::string_view raw, std::string& storage) {
    if (json_string_is_plain(raw)) return raw;
    // The view returned here dies with the next write to `storage`, so each member needs a string
    // of its own, as storage.command and storage.key are below.
    storage = decode_json_string(raw);
    return storage;
}

// What one pass over the message found. A member seen twice keeps its last value, as in
// JavaScript's JSON.parse; a member of the wrong type is remembered as such until replaced.
struct Members {
    enum class State { Missing, Present, WrongType };
    State cmd = State::Missing, callback = State::Missing, error = State::Missing, payload = State::Missing,
          key = State::Missing, options = State::Missing;
    std::string_view cmd_raw, key_raw;
    std::uint32_t callback_id = 0, error_id = 0;
    std::string_view payload_text;
    // Set when options.headers is not an object of strings: what it should have been.
    std::string_view headers_expected;
    bool blocked_wrong = false;  // options.customProtocolIpcBlocked is not a boolean
    std::vector<std::pair<std::string_view, std::string_view>> headers_raw;
};

// Reads an id member; the cursor is on its value.
void read_id(JsonReader& reader, Members::State& state, std::uint32_t& id) {
    std::string_view token;
    if (reader.peek() == JsonReader::Kind::Number) {
        reader.read_number(token);
        if (auto value = json_token_as_u32(token)) {
            state = Members::State::Present;
            id = *value;
            return;
        }
    } else {
        reader.skip_value();
    }
    // Reached by a non-number and by a number that json_token_as_u32 turns down. A bad duplicate
    // overrides a good one: {"error":1,"error":"x"} ends as WrongType, and the id 1 is no longer
    // used to answer.
    state = Members::State::WrongType;
}

void read_string_member(JsonReader& reader, Members::State& state, std::string_view& raw) {
    if (reader.peek() == JsonReader::Kind::String) {
        // A string that fails to read leaves the state as it was; parse_page_message asks the
        // reader for errors before it looks at any state.
        if (reader.read_string(raw)) state = Members::State::Present;
    } else {
        reader.skip_value();
        state = Members::State::WrongType;
    }
}

void read_options(JsonReader& reader, Members& m) {
    // Forget what an earlier `options` left behind, or {"options":{"headers":5},"options":{}}
    // would be refused for headers that the last value does not have.
    m.headers_expected = {};
    m.blocked_wrong = false;
    m.headers_raw.clear();
    if (reader.peek() != JsonReader::Kind::Object) {
        std::string_view word;
        // A null counts as no options at all, which parse_page_message accepts; it refuses only
        // WrongType.
        if (reader.peek() == JsonReader::Kind::Literal && reader.read_literal(word) && word == "null") {
            m.options = Members::State::Missing;
        } else {
            if (!reader.failed()) reader.skip_value();
            m.options = Members::State::WrongType;
        }
        return;
    }
    m.options = Members::State::Present;
    bool first = true;
    std::string_view name;
    while (reader.next_member(first, name)) {
        if (name == "headers") {
            m.headers_expected = {};
            m.headers_raw.clear();
            if (reader.peek() != JsonReader::Kind::Object) {
                reader.skip_value();
                m.headers_expected = "an object";
                continue;
            }
            bool first_header = true;
            std::string_view header;
            while (reader.next_member(first_header, header)) {
                std::string_view value;
                if (reader.peek() == JsonReader::Kind::String) {
                    if (reader.read_string(value)) m.headers_raw.emplace_back(header, value);
                } else {
                    // The walk goes on after a bad value so the cursor ends up past the whole
                    // object. The complaint stays even when later values are strings.
                    reader.skip_value();
                    m.headers_expected = "string values";
                }
            }
        } else if (name == "customProtocolIpcBlocked") {
            std::string_view word;
            m.blocked_wrong =
                !(reader.peek() == JsonReader::Kind::Literal && reader.read_literal(word) && word != "null");
            // An empty word means no literal was consumed, so the value is still ahead. A null has
            // been read already, and skipping again would run into whatever follows it.
            if (m.blocked_wrong && !reader.failed() && word.empty()) reader.skip_value();
        } else {
            reader.skip_value();
        }
    }
}

}  // namespace

std::variant<BridgeRequest, UnreadableMessage> parse_page_message(std::string_view text, std::string_view frame_url,
                                                                  RequestStorage& storage) {
    JsonReader reader(text);
    Members m;
    bool object = reader.peek() == JsonReader::Kind::Object;
    if (object) {
        bool first = true;
        std::string_view name;
        while (reader.next_member(first, name)) {
            if (name == "cmd") {
                read_string_member(reader, m.cmd, m.cmd_raw);
            } else if (name == "callback") {
                read_id(reader, m.callback, m.callback_id);
            } else if (name == "error") {
                read_id(reader, m.error, m.error_id);
            } else if (name == "payload") {
                reader.peek();  // to the value's first byte
                const std::size_t start = reader.position();
                reader.skip_value();
                // Any JSON value will do as payload, null included, so WrongType never occurs
                // here. The slice is taken unparsed and keeps the page's own spelling.
                m.payload = Members::State::Present;
                m.payload_text = text.substr(start, reader.position() - start);
            } else if (name == "options") {
                read_options(reader, m);
            } else if (name == "__SHELL_INVOKE_KEY__") {
                read_string_member(reader, m.key, m.key_raw);
            } else {
                reader.skip_value();
            }
        }
    } else {
        // A non-object is still read through, so malformed text is reported as a syntax error and
        // only valid JSON gets the complaint about its type.
        reader.skip_value();
    }
    // Ids read before a syntax error are dropped, so such a message is reported without an answer
    // to its callbacks.
    if (!reader.at_end()) return UnreadableMessage{reader.error(), std::nullopt};
    if (!object) return UnreadableMessage{"invalid type: expected a message object", std::nullopt};

    std::optional<std::uint32_t> answer_to;
    // Both ids must be readable before the page is answered. {"callback":1,"error":2} is refused
    // for its missing `cmd` with answer_to 2, while {"error":2} gets no callback.
    if (m.callback == Members::State::Present && m.error == Members::State::Present) answer_to = m.error_id;
    auto refuse = [&](std::string description) { return UnreadableMessage{std::move(description), answer_to}; };
    using State = Members::State;
    if (m.cmd != State::Present)
        return refuse(m.cmd == State::Missing ? missing("cmd") : wrong_type("cmd", "a string"));
    for (auto [member, state] : {std::pair{"callback", m.callback}, std::pair{"error", m.error}}) {
        if (state != State::Present) {
            return refuse(state == State::Missing ? missing(member) : wrong_type(member, "an unsigned 32-bit number"));
        }
    }
    if (m.payload != State::Present) return refuse(missing("payload"));
    if (m.options == State::WrongType) return refuse(wrong_type("options", "an object"));
    if (!m.headers_expected.empty()) return refuse(wrong_type("options.headers", m.headers_expected));
    if (m.blocked_wrong) return refuse(wrong_type("options.customProtocolIpcBlocked", "a boolean"));
    if (m.key != State::Present) {
        return refuse(m.key == State::Missing ? missing("__SHELL_INVOKE_KEY__")
                                              : wrong_type("__SHELL_INVOKE_KEY__", "a string"));
    }

    BridgeRequest out;
    out.origin_url = frame_url;
    out.command = string_member(m.cmd_raw, storage.command);
    out.key = string_member(m.key_raw, storage.key);
    out.success_id = m.callback_id;
    out.error_id = m.error_id;
    out.body = JsonView{m.payload_text};
    storage.headers.clear();
    for (const auto& [name, value] : m.headers_raw) {
        storage.headers.push_back({decode_json_string(name), decode_json_string(value)});
    }
    out.headers = storage.headers;
    return out;
}

// Bytes become decimal numbers in an array: the two bytes 0 and 255 give [0,255], and no bytes
// give [].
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
    return std::get<JsonText>(body).text;
}

std::string run_callback_call(std::uint32_t id, std::string_view value) {
    // Runs per bridge call: the template is split once, the id written without allocating.
    static const ScriptTemplate call = ScriptTemplate::expression(scripts::run_callback);
    // The largest id, 4294967295, has exactly ten digits. std::to_chars writes no terminating
    // zero, so the length comes from its end pointer.
    char digits[10];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), id);
    return call.render(
        {{"id", std::string_view(digits, static_cast<std::size_t>(written.ptr - digits))}, {"value", value}});
}

std::string run_callback_script(std::uint32_t id, std::string_view json_text) {
    // Looks at the first character alone, so JSON with leading whitespace takes the plain path
    // whatever its size.
    const bool structured = !json_text.empty() && (json_text.front() == '{' || json_text.front() == '[');
    if (structured && json_text.size() > kJsonParseThreshold) {
        // Escaping can lengthen the text, so the limit is tested on the finished expression; past
        // it the plain literal below is used.
        const std::string expression = json_parse_expression(json_text);
        // The expression adds "JSON.parse('" and "')" (14 characters) to the escaped text.
        if (expression.size() - 14 <= kMaxJsonParseLiteral) return run_callback_call(id, expression);
    }
    return run_callback_call(id, json_text);
}

std::string reply_script(const BridgeRequest& request, const BridgeReply& reply) {
    const std::uint32_t id = reply.ok ? request.success_id : request.error_id;
    // JSON is passed on by reference here because body_json_text would copy the text first.
    if (const auto* json = std::get_if<JsonText>(&reply.body)) return run_callback_script(id, json->text);
    return run_callback_script(id, body_json_text(reply.body));
}

std::string console_error_script(std::string_view description) {
    static const ScriptTemplate call = ScriptTemplate::expression(scripts::console_error);
    std::string quoted;
    append_json_string(quoted, description);
    return call.render({{"description", quoted}});
}

std::optional<std::string> serve_page_message(std::string_view text, std::string_view frame_url,
                                              const DispatchFn& dispatch) {
    if (!is_absolute_url(frame_url)) return std::nullopt;
    RequestStorage storage;
    auto parsed = parse_page_message(text, frame_url, storage);
    if (auto* unreadable = std::get_if<UnreadableMessage>(&parsed)) {
        std::string script = console_error_script(unreadable->description);
        // The error goes to the console in each case and to the error callback when its id is
        // known, both in one script joined by a semicolon.
        if (unreadable->error_id) {
            std::string value;
            append_json_string(value, unreadable->description);
            script += ";";
            script += run_callback_script(*unreadable->error_id, value);
        }
        return script;
    }
    const BridgeRequest& request = std::get<BridgeRequest>(parsed);
    std::optional<BridgeReply> reply = dispatch(request);
    if (!reply) return std::nullopt;
    return reply_script(request, *reply);
}

}  // namespace nesk::bridge
