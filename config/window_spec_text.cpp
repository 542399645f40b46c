/*
 * Builds a WindowSpec from JSON text or from a parsed value. Both routes feed EntryReader, which
 * resolves each key, refuses repeats and passes the value to read_window_spec_field. For text,
 * Boost.JSON's basic_parser drives Handler, which assembles nested values on a stack and delivers
 * each top-level member once it is complete. A ReadError from a key or value ends the reading and
 * becomes the result's error text.
 */
#include "config/window_spec_text.hpp"

#include <bitset>
#include <utility>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>

#include "config/json_read.hpp"
#include "config/window_spec_fields.hpp"
#include "config/window_spec_keys.hpp"

namespace nesk {

namespace {

namespace json = boost::json;
using json_read::ReadError;

constexpr std::string_view kExpectedObject = "a window definition object";

// Tracks which keys an object already gave and turns each entry into spec fields.
class EntryReader {
public:
    // Recognises a key under any spelling; throws for unknown or repeated keys.
    std::size_t key(std::string_view spelling) {
        auto key = find_window_spec_key(spelling);
        if (!key) throw ReadError(unknown_window_spec_key_message(spelling));
        // Repeats are tracked by index, not by text, so two spellings of one key collide. The
        // message uses the name from kWindowSpecKeys, whichever spelling was given.
        if (seen_.test(*key)) {
            throw ReadError("duplicate field `" + std::string(kWindowSpecKeys[*key]) + "`");
        }
        seen_.set(*key);
        return *key;
    }

    void value(std::size_t key, const json::value& v) { read_window_spec_field(key, v, spec_); }

    // Moves the spec out, so call it once, after the last entry.
    WindowSpec take() { return std::move(spec_); }

private:
    std::bitset<kWindowSpecKeys.size()> seen_;
    WindowSpec spec_;
};

// Streaming handler: top-level keys are seen in document order, repeats included; each
// member's value is assembled and read as soon as it is complete.
class Handler {
public:
    // basic_parser takes its size limits from these handler constants; the largest size_t value in
    // effect turns them off.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }

    bool on_object_begin(json::error_code& ec) {
        // The outermost object gets no stack entry because its members go straight to the spec.
        // While parsing is under way, nested_ therefore holds depth_ - 1 entries: inside the inner
        // object of {"a":{"b":1}}, depth_ is 2 and nested_ has one.
        if (depth_++ == 0) return true;
        nested_.push_back({json::object{}, {}});
        return ok(ec);
    }
    bool on_object_end(std::size_t, json::error_code& ec) { return close(ec); }

    bool on_array_begin(json::error_code& ec) {
        if (depth_++ == 0) return fail(ec, "invalid type: array, expected " + std::string(kExpectedObject));
        nested_.push_back({json::array{}, {}});
        return true;
    }
    bool on_array_end(std::size_t, json::error_code& ec) { return close(ec); }

    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        text_.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code& ec) {
        text_.append(s.data(), s.size());
        // Long keys and strings arrive in parts gathered in text_. Emptying it here keeps this key
        // out of the next string, which uses the same buffer.
        std::string key = std::exchange(text_, {});
        if (depth_ > 1) {
            // emplace in complete would silently keep the first value of a repeated name, so the
            // repeat has to be caught here.
            if (nested_.back().value.get_object().contains(key)) {
                return fail(ec, "duplicate field `" + key + "`");
            }
            nested_.back().key = std::move(key);
            return true;
        }
        try {
            // The key is resolved before its value is parsed, so an unknown key is reported even
            // if the value after it is malformed.
            current_ = entries_.key(key);
        } catch (const ReadError& e) {
            return fail(ec, e.what());
        }
        return true;
    }

    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        text_.append(s.data(), s.size());
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
        text_.append(s.data(), s.size());
        return complete(json::value(std::exchange(text_, {})), ec);
    }

    // Digits need no gathering, since the parser hands the finished number to one of the three
    // callbacks below.
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t i, json::string_view, json::error_code& ec) { return complete(i, ec); }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code& ec) { return complete(u, ec); }
    bool on_double(double d, json::string_view, json::error_code& ec) { return complete(d, ec); }
    bool on_bool(bool b, json::error_code& ec) { return complete(b, ec); }
    bool on_null(json::error_code& ec) { return complete(nullptr, ec); }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

    const std::optional<std::string>& error() const { return error_; }
    WindowSpec take() { return entries_.take(); }

private:
    struct Nested {
        json::value value;  // the array or object being filled
        std::string key;    // the pending member name when it is an object
    };

    static bool ok(json::error_code&) { return true; }

    bool fail(json::error_code& ec, std::string message) {
        // The text is kept beside ec because an error code cannot carry it; ec must also be set
        // when a handler returns false to stop the parser.
        error_ = std::move(message);
        ec = json::error::exception;
        return false;
    }

    bool close(json::error_code& ec) {
        if (--depth_ == 0) return true;
        // The finished container is popped before delivery, so complete finds its parent on top of
        // the stack, with depth_ already lowered.
        json::value done = std::move(nested_.back().value);
        nested_.pop_back();
        return complete(std::move(done), ec);
    }

    // Routes a finished value by depth: at 0 the whole document is a scalar and is refused, at 1
    // it belongs to the top-level key in current_, and deeper it joins the innermost open array or
    // object.
    bool complete(json::value v, json::error_code& ec) {
        if (depth_ == 0) {
            return fail(ec, "invalid type: " + json_read::describe(v) + ", expected " + std::string(kExpectedObject));
        }
        if (depth_ == 1) {
            try {
                entries_.value(current_, v);
            } catch (const ReadError& e) {
                return fail(ec, e.what());
            }
            return true;
        }
        Nested& into = nested_.back();
        if (into.value.is_array()) {
            into.value.get_array().push_back(std::move(v));
        } else {
            into.value.get_object().emplace(into.key, std::move(v));
        }
        return true;
    }

    std::size_t depth_ = 0;
    // Index of the latest top-level key; it stays put while a nested value is assembled, as nested
    // keys go into Nested::key.
    std::size_t current_ = 0;
    std::string text_;
    std::vector<Nested> nested_;
    EntryReader entries_;
    std::optional<std::string> error_;
};

WindowSpecResult failure(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

WindowSpecResult parse_window_spec(std::string_view json_text) {
    json::basic_parser<Handler> parser{json::parse_options{}};
    json::error_code ec;
    // The first argument says no more input follows, so a document cut short is an error and not a
    // pause.
    const std::size_t used = parser.write_some(false, json_text.data(), json_text.size(), ec);
    // Checked before ec, which after a handler failure holds only a generic code.
    if (const auto& error = parser.handler().error()) return failure(*error);
    // The parser stops after one complete document; anything but white space after it is an error.
    if (!ec && used != json_text.size()) ec = json::error::extra_data;
    if (ec) return failure(ec.message());
    return {parser.handler().take(), {}};
}

WindowSpecResult window_spec_from_json(const json::value& json) {
    if (!json.is_object()) {
        return failure("invalid type: " + json_read::describe(json) + ", expected " + std::string(kExpectedObject));
    }
    EntryReader entries;
    try {
        // The argument entries.key() runs before value(), so the key is checked first. Two
        // spellings of one key can both be present in a parsed object, and seen_ still refuses the
        // second.
        for (const auto& member : json.get_object()) entries.value(entries.key(member.key()), member.value());
    } catch (const ReadError& e) {
        return failure(e.what());
    }
    return {entries.take(), {}};
}

WindowUrl classify_window_url(std::string_view text) {
    auto url = boost::urls::parse_uri(text);
    // Text that does not parse is not an error: "index.html" has no scheme and becomes packaged,
    // and so does an https address containing a space.
    if (!url) return WindowUrl::packaged(std::string(text));
    const auto scheme = url->scheme_id();
    if (scheme == boost::urls::scheme::https || scheme == boost::urls::scheme::http) {
        return WindowUrl::external(std::string(text));
    }
    return WindowUrl::custom_scheme(std::string(text));
}

std::string unknown_window_spec_key_message(std::string_view key) {
    std::string message = "unknown field `" + std::string(key) + "`, expected ";
    for (std::size_t i = 0; i < kWindowSpecSpellings.size(); ++i) {
        if (i > 0) message += ", ";
        message += "`";
        message += kWindowSpecSpellings[i].text;
        message += "`";
    }
    return message;
}

}  // namespace nesk
