#include "bridge/json_reader.hpp"

#include <cstring>

#include "base/ascii.hpp"
#include "bridge/text_checks.hpp"

namespace nesk::bridge {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

constexpr bool has_zero_byte(std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; }

// Whether any of the 8 bytes ends plain string content: a quote, a backslash, a control
// character or the start of a multi-byte sequence.
constexpr bool has_special_byte(std::uint64_t v) {
    const bool control = ((v - kOnes * 0x20) & ~v & kHighs) != 0;
    return control || (v & kHighs) != 0 || has_zero_byte(v ^ (kOnes * '"')) || has_zero_byte(v ^ (kOnes * '\\'));
}

bool is_hex(char c) { return ascii_hex_value(c) >= 0; }

// Only for a byte already known to be a hex digit.
unsigned hex_value(char c) { return static_cast<unsigned>(ascii_hex_value(c)); }

bool in(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Length of the well-formed UTF-8 sequence at the start of `s` (lead byte >= 0x80), or 0.
std::size_t utf8_sequence(std::string_view s) {
    auto at = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned char b0 = at(0);
    const unsigned char b1 = at(1);
    if (in(b0, 0xC2, 0xDF)) return in(b1, 0x80, 0xBF) ? 2 : 0;
    if (in(b0, 0xE0, 0xEF)) {
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return in(b1, lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(b0, 0xF0, 0xF4)) {
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return in(b1, lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void JsonReader::skip_whitespace() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++at_;
    }
}

bool JsonReader::fail(const char* what) {
    if (error_ == nullptr) {
        error_ = what;
        error_at_ = at_;
    }
    return false;
}

std::string JsonReader::error() const {
    if (error_ == nullptr) return {};
    return std::string(error_) + " at byte " + std::to_string(error_at_);
}

JsonReader::Kind JsonReader::peek() {
    skip_whitespace();
    if (at_ >= text_.size()) return Kind::Invalid;
    switch (text_[at_]) {
        case '{': return Kind::Object;
        case '[': return Kind::Array;
        case '"': return Kind::String;
        case 't':
        case 'f':
        case 'n': return Kind::Literal;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return Kind::Number;
        default: return Kind::Invalid;
    }
}

// The cursor is on the opening quote; leaves it after the closing one.
bool JsonReader::scan_string() {
    ++at_;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    for (;;) {
        while (at_ + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, data + at_, 8);
            if (has_special_byte(word)) break;
            at_ += 8;
        }
        if (at_ >= size) return fail("unterminated string");
        const auto c = static_cast<unsigned char>(data[at_]);
        if (c == '"') {
            ++at_;
            return true;
        }
        if (c == '\\') {
            if (at_ + 1 >= size) return fail("unterminated string");
            const char e = data[at_ + 1];
            if (e == 'u') {
                if (at_ + 6 > size || !is_hex(data[at_ + 2]) || !is_hex(data[at_ + 3]) || !is_hex(data[at_ + 4]) ||
                    !is_hex(data[at_ + 5])) {
                    return fail("invalid \\u escape");
                }
                at_ += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                at_ += 2;
            } else {
                return fail("invalid escape");
            }
        } else if (c < 0x20) {
            return fail("control character in a string");
        } else if (c >= 0x80) {
            const std::size_t n = utf8_sequence(text_.substr(at_));
            if (n == 0) return fail("invalid UTF-8");
            at_ += n;
        } else {
            ++at_;
        }
    }
}

bool JsonReader::scan_number() {
    auto digit = [&] { return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; };
    if (text_[at_] == '-') ++at_;
    if (!digit()) return fail("invalid number");
    if (text_[at_] == '0') {
        ++at_;
    } else {
        while (digit()) ++at_;
    }
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        if (!digit()) return fail("invalid number");
        while (digit()) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digit()) return fail("invalid number");
        while (digit()) ++at_;
    }
    return true;
}

bool JsonReader::scan_literal() {
    for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
    }
    return fail("invalid literal");
}

// A member's key and its colon; the cursor ends before the value.
bool JsonReader::scan_key() {
    skip_whitespace();
    if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a member name");
    if (!scan_string()) return false;
    skip_whitespace();
    if (at_ >= text_.size() || text_[at_] != ':') return fail("expected ':'");
    ++at_;
    return true;
}

bool JsonReader::skip_value() {
    if (failed()) return false;
    // The open containers, innermost last; a heap byte per level, so any depth is fine.
    std::string open;
    for (;;) {
        // A value is expected here.
        switch (peek()) {
            case Kind::Object:
                ++at_;
                skip_whitespace();
                if (at_ < text_.size() && text_[at_] == '}') {
                    ++at_;
                    break;
                }
                open.push_back('}');
                if (!scan_key()) return false;
                continue;
            case Kind::Array:
                ++at_;
                skip_whitespace();
                if (at_ < text_.size() && text_[at_] == ']') {
                    ++at_;
                    break;
                }
                open.push_back(']');
                continue;
            case Kind::String:
                if (!scan_string()) return false;
                break;
            case Kind::Number:
                if (!scan_number()) return false;
                break;
            case Kind::Literal:
                if (!scan_literal()) return false;
                break;
            case Kind::Invalid: return fail(at_ >= text_.size() ? "unexpected end of text" : "expected a value");
        }
        // A value has ended: close containers until another value is due.
        for (;;) {
            if (open.empty()) return true;
            skip_whitespace();
            if (at_ >= text_.size()) return fail("unexpected end of text");
            const char c = text_[at_];
            if (c == open.back()) {
                ++at_;
                open.pop_back();
                continue;
            }
            if (c != ',') return fail(open.back() == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
            ++at_;
            if (open.back() == '}' && !scan_key()) return false;
            break;
        }
    }
}

bool JsonReader::read_string(std::string_view& raw) {
    if (failed()) return false;
    if (peek() != Kind::String) return fail("expected a string");
    const std::size_t start = at_ + 1;
    if (!scan_string()) return false;
    raw = text_.substr(start, at_ - 1 - start);
    return true;
}

bool JsonReader::read_number(std::string_view& token) {
    if (failed()) return false;
    if (peek() != Kind::Number) return fail("expected a number");
    const std::size_t start = at_;
    if (!scan_number()) return false;
    token = text_.substr(start, at_ - start);
    return true;
}

bool JsonReader::read_literal(std::string_view& word) {
    if (failed()) return false;
    if (peek() != Kind::Literal) return fail("expected true, false or null");
    const std::size_t start = at_;
    if (!scan_literal()) return false;
    word = text_.substr(start, at_ - start);
    return true;
}

bool JsonReader::next_member(bool& first, std::string_view& raw_key) {
    if (failed()) return false;
    skip_whitespace();
    if (first) {
        if (at_ >= text_.size() || text_[at_] != '{') return fail("expected an object");
        ++at_;
        skip_whitespace();
        first = false;
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return false;
        }
    } else {
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return false;
        }
        if (at_ >= text_.size() || text_[at_] != ',') return fail("expected ',' or '}'");
        ++at_;
        skip_whitespace();
    }
    if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a member name");
    const std::size_t start = at_ + 1;
    if (!scan_string()) return false;
    raw_key = text_.substr(start, at_ - 1 - start);
    skip_whitespace();
    if (at_ >= text_.size() || text_[at_] != ':') return fail("expected ':'");
    ++at_;
    return true;
}

bool JsonReader::at_end() {
    if (failed()) return false;
    skip_whitespace();
    if (at_ != text_.size()) return fail("text after the value");
    return true;
}

std::string decode_json_string(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        const char e = raw[i + 1];
        i += 2;
        switch (e) {
            case 'b': out.push_back('\b'); continue;
            case 'f': out.push_back('\f'); continue;
            case 'n': out.push_back('\n'); continue;
            case 'r': out.push_back('\r'); continue;
            case 't': out.push_back('\t'); continue;
            case 'u': break;
            default: out.push_back(e); continue;
        }
        auto unit_at = [&](std::size_t at) {
            return (hex_value(raw[at]) << 12) | (hex_value(raw[at + 1]) << 8) | (hex_value(raw[at + 2]) << 4) |
                   hex_value(raw[at + 3]);
        };
        std::uint32_t unit = unit_at(i);
        i += 4;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= raw.size() && raw[i] == '\\' && raw[i + 1] == 'u') {
            const std::uint32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 6;
                continue;
            }
        }
        append_utf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return out;
}

Result<void> check_json(std::string_view text) {
    JsonReader reader(text);
    if (reader.skip_value() && reader.at_end()) return {};
    return Result<void>::refused(reader.error());
}

void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    append_json_escaped(out, text);
    out.push_back('"');
}

void append_json_escaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != '"' && u != '\\') continue;
        out.append(text.substr(plain_from, i - plain_from));
        plain_from = i + 1;
        switch (u) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        const char escape[] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 0xF]};
        out.append(escape, sizeof escape);
    }
    out.append(text.substr(plain_from));
}

std::optional<std::uint32_t> json_token_as_u32(std::string_view token) {
    // JSON writes zero as "-0" too; every other integer token is plain decimal digits.
    if (token == "-0") return 0;
    return parse_u32(token);
}

}  // namespace nesk::bridge
