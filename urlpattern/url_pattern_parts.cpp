#include "urlpattern/url_pattern_parts.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "urlpattern/url_pattern_error.hpp"
#include "urlpattern/url_pattern_unicode_tables.hpp"

namespace nesk::urlpattern::detail {

namespace {

// Patterns are UTF-8; a code point is one lead byte and its continuation bytes.
std::size_t code_point_length(std::string_view input, std::size_t at) {
    const auto lead = static_cast<unsigned char>(input[at]);
    std::size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return std::min(length, input.size() - at);
}

class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    std::vector<Token> run() {
        const std::size_t n = input_.size();
        while (index_ < n) {
            const char c = input_[index_];
            const std::size_t len = code_point_length(input_, index_);
            if (c == '*') {
                add(TokenType::Asterisk, index_ + 1, index_, 1);
            } else if (c == '+' || c == '?') {
                add(TokenType::OtherModifier, index_ + 1, index_, 1);
            } else if (c == '\\') {
                if (index_ + 1 >= n) {
                    error(index_ + 1, index_);
                    continue;
                }
                const std::size_t escaped = code_point_length(input_, index_ + 1);
                add(TokenType::EscapedChar, index_ + 1 + escaped, index_ + 1, escaped);
            } else if (c == '{') {
                add(TokenType::Open, index_ + 1, index_, 1);
            } else if (c == '}') {
                add(TokenType::Close, index_ + 1, index_, 1);
            } else if (c == ':') {
                name();
            } else if (c == '(') {
                regexp();
            } else {
                add(TokenType::Char, index_ + len, index_, len);
            }
        }
        add(TokenType::End, index_, index_, 0);
        return std::move(tokens_);
    }

private:
    void add(TokenType type, std::size_t next, std::size_t value_at, std::size_t value_length) {
        tokens_.push_back(Token{type, index_, std::string(input_.substr(value_at, value_length))});
        index_ = next;
    }

    void error(std::size_t next, std::size_t value_at) {
        if (policy_ == TokenizePolicy::Strict) {
            throw UrlPatternError("invalid pattern text at offset " + std::to_string(value_at));
        }
        add(TokenType::InvalidChar, next, value_at, next - value_at);
    }

    void name() {
        const std::size_t start = index_ + 1;
        std::size_t pos = start;
        while (pos < input_.size()) {
            const Utf8CodePoint c = utf8_first_code_point(input_.substr(pos));
            if (!is_name_code_point(c.value, pos == start)) break;
            pos += c.length;
        }
        if (pos <= start) {
            error(start, index_);
            return;
        }
        add(TokenType::Name, pos, start, pos - start);
    }

    void regexp() {
        const std::size_t n = input_.size();
        const std::size_t start = index_ + 1;
        std::size_t pos = start;
        std::size_t depth = 1;
        while (pos < n) {
            const auto c = static_cast<unsigned char>(input_[pos]);
            if (c >= 0x80 || (pos == start && c == '?')) return error(start, index_);
            if (c == '\\') {
                if (pos + 1 >= n || static_cast<unsigned char>(input_[pos + 1]) >= 0x80) {
                    return error(start, index_);
                }
                pos += 2;
                continue;
            }
            if (c == ')') {
                if (--depth == 0) {
                    ++pos;
                    break;
                }
            } else if (c == '(') {
                ++depth;
                // Only non-capturing constructs: group numbering belongs to the pattern.
                if (pos + 1 >= n || input_[pos + 1] != '?') return error(start, index_);
            }
            ++pos;
        }
        if (depth != 0 || pos - start - 1 == 0) return error(start, index_);
        add(TokenType::Regexp, pos, start, pos - start - 1);
    }

    std::string_view input_;
    TokenizePolicy policy_;
    std::size_t index_ = 0;
    std::vector<Token> tokens_;
};

// `input` with a backslash before each character of `special`.
std::string escape_characters(std::string_view input, std::string_view special) {
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string escape_regexp_string(std::string_view input) { return escape_characters(input, ".+*?^${}()[]|/\\"); }

std::string modifier_text(Modifier modifier) {
    switch (modifier) {
        case Modifier::ZeroOrMore: return "*";
        case Modifier::Optional: return "?";
        case Modifier::OneOrMore: return "+";
        case Modifier::None: break;
    }
    return "";
}

std::string segment_wildcard_regexp(const PatternOptions& options) {
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

constexpr std::string_view kFullWildcardRegexp = ".*";

class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, const PatternOptions& options, const EncodingCallback& encode)
        : tokens_(std::move(tokens)),
          options_(options),
          encode_(encode),
          segment_wildcard_(segment_wildcard_regexp(options)) {}

    std::vector<Part> run() {
        while (index_ < tokens_.size()) {
            const Token* char_token = take(TokenType::Char);
            const Token* name_token = take(TokenType::Name);
            const Token* regexp_or_wildcard = take_regexp_or_wildcard(name_token);
            if (name_token || regexp_or_wildcard) {
                std::string prefix = char_token ? char_token->value : "";
                if (!prefix.empty() && prefix != options_.prefix) {
                    pending_ += prefix;
                    prefix.clear();
                }
                flush_pending();
                const Token* modifier = take_modifier();
                add_part(prefix, name_token, regexp_or_wildcard, "", modifier);
                continue;
            }
            const Token* fixed = char_token ? char_token : take(TokenType::EscapedChar);
            if (fixed) {
                pending_ += fixed->value;
                continue;
            }
            if (take(TokenType::Open)) {
                std::string prefix = consume_text();
                name_token = take(TokenType::Name);
                regexp_or_wildcard = take_regexp_or_wildcard(name_token);
                std::string suffix = consume_text();
                require(TokenType::Close);
                const Token* modifier = take_modifier();
                add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier);
                continue;
            }
            flush_pending();
            require(TokenType::End);
        }
        return std::move(parts_);
    }

private:
    const Token* take(TokenType type) {
        if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
        return &tokens_[index_++];
    }
    const Token* take_modifier() {
        const Token* t = take(TokenType::OtherModifier);
        return t ? t : take(TokenType::Asterisk);
    }
    const Token* take_regexp_or_wildcard(const Token* name_token) {
        const Token* t = take(TokenType::Regexp);
        if (!name_token && !t) t = take(TokenType::Asterisk);
        return t;
    }
    void require(TokenType type) {
        if (!take(type)) {
            const std::size_t at = index_ < tokens_.size() ? tokens_[index_].index : 0;
            throw UrlPatternError("unexpected pattern syntax at offset " + std::to_string(at));
        }
    }
    std::string consume_text() {
        std::string out;
        for (;;) {
            const Token* t = take(TokenType::Char);
            if (!t) t = take(TokenType::EscapedChar);
            if (!t) return out;
            out += t->value;
        }
    }
    void flush_pending() {
        if (pending_.empty()) return;
        Part part{PartType::FixedText, encode_(pending_)};
        pending_.clear();
        parts_.push_back(std::move(part));
    }

    void add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                  const std::string& suffix, const Token* modifier_token) {
        Modifier modifier = Modifier::None;
        if (modifier_token) {
            if (modifier_token->value == "?")
                modifier = Modifier::Optional;
            else if (modifier_token->value == "*")
                modifier = Modifier::ZeroOrMore;
            else if (modifier_token->value == "+")
                modifier = Modifier::OneOrMore;
        }
        if (!name_token && !regexp_or_wildcard && modifier == Modifier::None) {
            pending_ += prefix;  // a plain "{text}" joins the surrounding fixed text
            return;
        }
        flush_pending();
        if (!name_token && !regexp_or_wildcard) {
            if (prefix.empty()) return;
            parts_.push_back(Part{PartType::FixedText, encode_(prefix), modifier});
            return;
        }

        std::string regexp_value;
        if (!regexp_or_wildcard)
            regexp_value = segment_wildcard_;
        else if (regexp_or_wildcard->type == TokenType::Asterisk)
            regexp_value = kFullWildcardRegexp;
        else
            regexp_value = regexp_or_wildcard->value;

        PartType type = PartType::Regexp;
        if (regexp_value == segment_wildcard_) {
            type = PartType::SegmentWildcard;
            regexp_value.clear();
        } else if (regexp_value == kFullWildcardRegexp) {
            type = PartType::FullWildcard;
            regexp_value.clear();
        }

        std::string name;
        if (name_token) {
            name = name_token->value;
        } else {
            name = std::to_string(next_numeric_name_++);
        }
        if (std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; })) {
            throw UrlPatternError("duplicate group name \"" + name + "\"");
        }
        parts_.push_back(
            Part{type, std::move(regexp_value), modifier, std::move(name), encode_(prefix), encode_(suffix)});
    }

    std::vector<Token> tokens_;
    const PatternOptions& options_;
    const EncodingCallback& encode_;
    std::string segment_wildcard_;
    std::vector<Part> parts_;
    std::string pending_;
    std::size_t index_ = 0;
    std::size_t next_numeric_name_ = 0;
};

}  // namespace

namespace {

template <std::size_t N>
bool in_ranges(const std::array<CodePointRange, N>& ranges, char32_t c) {
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                     [](char32_t v, const CodePointRange& r) { return v < r.first; });
    return it != ranges.begin() && c <= std::prev(it)->last;
}

// Whether the text's first code point may go on a name.
bool starts_with_name_code_point(std::string_view text) {
    return !text.empty() && is_name_code_point(utf8_first_code_point(text).value, false);
}

}  // namespace

bool is_name_code_point(char32_t c, bool first) {
    if (c == '$' || c == '_') return true;
    if (first) return in_ranges(kIdStart, c);
    return c == 0x200C || c == 0x200D || in_ranges(kIdContinue, c);
}

std::vector<Token> tokenize(std::string_view input, TokenizePolicy policy) { return Tokenizer(input, policy).run(); }

std::vector<Part> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                       const EncodingCallback& encode) {
    return PatternParser(tokenize(input, TokenizePolicy::Strict), options, encode).run();
}

RegexAndNames generate_regex(const std::vector<Part>& parts, const PatternOptions& options) {
    const std::string open = "(";
    RegexAndNames out{"^", {}};
    std::string& r = out.source;
    for (const Part& part : parts) {
        if (part.type == PartType::FixedText) {
            if (part.modifier == Modifier::None) {
                r += escape_regexp_string(part.value);
            } else {
                r += "(?:" + escape_regexp_string(part.value) + ")" + modifier_text(part.modifier);
            }
            continue;
        }
        out.names.push_back(part.name);
        std::string value = part.value;
        if (part.type == PartType::SegmentWildcard)
            value = segment_wildcard_regexp(options);
        else if (part.type == PartType::FullWildcard)
            value = kFullWildcardRegexp;

        const std::string prefix = escape_regexp_string(part.prefix);
        const std::string suffix = escape_regexp_string(part.suffix);
        const bool repeats = part.modifier == Modifier::ZeroOrMore || part.modifier == Modifier::OneOrMore;
        if (part.prefix.empty() && part.suffix.empty()) {
            if (!repeats) {
                r += open + value + ")" + modifier_text(part.modifier);
            } else {
                r += open + "(?:" + value + ")" + modifier_text(part.modifier) + ")";
            }
            continue;
        }
        if (!repeats) {
            r += "(?:" + prefix + open + value + ")" + suffix + ")" + modifier_text(part.modifier);
            continue;
        }
        r += "(?:" + prefix + open + "(?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
        if (part.modifier == Modifier::ZeroOrMore) r += "?";
    }
    r += "$";
    return out;
}

std::string escape_pattern_string(std::string_view input) { return escape_characters(input, "+*?:{}()\\"); }

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
    std::string r;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
        const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
        if (part.type == PartType::FixedText) {
            if (part.modifier == Modifier::None) {
                r += escape_pattern_string(part.value);
            } else {
                r += '{';
                r += escape_pattern_string(part.value);
                r += '}';
                r += modifier_text(part.modifier);
            }
            continue;
        }
        const bool custom_name = !part.name.empty() && !ascii_is_digit(part.name[0]);
        bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
            part.modifier == Modifier::None && next && next->prefix.empty() && next->suffix.empty()) {
            if (next->type == PartType::FixedText) {
                needs_grouping = starts_with_name_code_point(next->value);
            } else {
                needs_grouping = !next->name.empty() && ascii_is_digit(next->name[0]);
            }
        }
        if (!needs_grouping && part.prefix.empty() && previous && previous->type == PartType::FixedText &&
            !previous->value.empty() && !options.prefix.empty() && previous->value.back() == options.prefix[0]) {
            needs_grouping = true;
        }
        if (needs_grouping) r += "{";
        r += escape_pattern_string(part.prefix);
        if (custom_name) r += ":" + part.name;
        if (part.type == PartType::Regexp) {
            r += "(" + part.value + ")";
        } else if (part.type == PartType::SegmentWildcard && !custom_name) {
            r += "(" + segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::FullWildcard) {
            if (!custom_name && (!previous || previous->type == PartType::FixedText ||
                                 previous->modifier != Modifier::None || needs_grouping || !part.prefix.empty())) {
                r += "*";
            } else {
                r += "(" + std::string(kFullWildcardRegexp) + ")";
            }
        }
        if (part.type == PartType::SegmentWildcard && custom_name && starts_with_name_code_point(part.suffix)) {
            r += "\\";
        }
        r += escape_pattern_string(part.suffix);
        if (needs_grouping) r += "}";
        r += modifier_text(part.modifier);
    }
    return r;
}

}  // namespace nesk::urlpattern::detail
