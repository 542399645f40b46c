// One-pass JSON reading without a tree: checks text of any depth and reads only the values the
// caller asks for, as views into the text.
//
// Built for the bridge's requests: a page sends whatever its JSON.stringify writes, and that
// includes payloads nested deeper than a tree-building parser's recursion limit and strings
// holding lone surrogates (written as "\ud800"). Both are valid JSON and must be read; a
// lone surrogate decodes to U+FFFD. The depth costs one byte of heap per level, never the
// call stack. Everything else follows RFC 8259 strictly: UTF-8 text, no comments, no
// trailing commas, no leading zeros, no text after the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace nesk::bridge {

class JsonReader {
public:
    enum class Kind { Object, Array, String, Number, Literal, Invalid };

    explicit JsonReader(std::string_view text) : text_(text) {}

    // The kind of the value at the cursor (after whitespace), without consuming it.
    Kind peek();

    // Each reads one value of its kind at the cursor; false (with error() set) when the text
    // there is malformed or of another kind.
    bool skip_value();                          // any value, nested to any depth
    bool read_string(std::string_view& raw);    // the text between the quotes, escapes kept
    bool read_number(std::string_view& token);  // the number as written
    bool read_literal(std::string_view& word);  // "true", "false" or "null"

    // Walks the members of the object at the cursor: the first call consumes "{"; each call
    // leaves the cursor on the member's value, which the caller must read or skip. False when
    // the object has ended (consumed) or on an error.
    bool next_member(bool& first, std::string_view& raw_key);

    // Whether only whitespace is left; sets the error otherwise.
    bool at_end();

    // Offset of the cursor in the text.
    std::size_t position() const { return at_; }

    bool failed() const { return error_ != nullptr; }
    // "<what went wrong> at byte <offset>" for the first error.
    std::string error() const;

private:
    void skip_whitespace();
    bool fail(const char* what);
    bool scan_string();
    bool scan_number();
    bool scan_literal();
    bool scan_key();

    std::string_view text_;
    std::size_t at_ = 0;
    const char* error_ = nullptr;
    std::size_t error_at_ = 0;
};

// Whether `raw` (as read_string gives it) holds no escape, so it is its own decoded text.
inline bool json_string_is_plain(std::string_view raw) { return raw.find('\\') == std::string_view::npos; }

// The decoded text of a string read by read_string. Escaped surrogate pairs become their
// character; a lone surrogate becomes U+FFFD.
std::string decode_json_string(std::string_view raw);

// Whether `text` is one valid JSON value; refused with the error's description otherwise.
Result<void> check_json(std::string_view text);

// Appends `text` (UTF-8) as a JSON string literal, quotes included; the second form appends
// only what stands between the quotes.
void append_json_string(std::string& out, std::string_view text);
void append_json_escaped(std::string& out, std::string_view text);

// A JSON integer token (no fraction or exponent) as an unsigned 32-bit number ("-0" is 0).
std::optional<std::uint32_t> json_token_as_u32(std::string_view token);

}  // namespace nesk::bridge
