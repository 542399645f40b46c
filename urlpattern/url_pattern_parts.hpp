// Pattern strings of one URL component: tokens, parts, and the regular expression they make.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::urlpattern::detail {

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

struct Token {
    TokenType type;
    std::size_t index;  // byte offset of the token in the pattern
    std::string value;
};

enum class TokenizePolicy { Strict, Lenient };

// Throws UrlPatternError for a malformed pattern under the strict policy.
std::vector<Token> tokenize(std::string_view input, TokenizePolicy policy);

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
    PartType type;
    std::string value;
    Modifier modifier = Modifier::None;
    std::string name;
    std::string prefix;
    std::string suffix;
};

// Per-component settings: the segment delimiter, the automatic prefix, and letter case.
struct PatternOptions {
    std::string delimiter;
    std::string prefix;
    bool ignore_case = false;
};

inline const PatternOptions kDefaultOptions{"", "", false};
inline const PatternOptions kHostnameOptions{".", "", false};
inline const PatternOptions kPathnameOptions{"/", "/", false};

// Validates and encodes a piece of fixed text; throws UrlPatternError when it cannot.
using EncodingCallback = std::function<std::string(std::string_view)>;

std::vector<Part> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                       const EncodingCallback& encode);

struct RegexAndNames {
    std::string source;
    std::vector<std::string> names;
};
RegexAndNames generate_regex(const std::vector<Part>& parts, const PatternOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

std::string escape_pattern_string(std::string_view input);
// Whether a group name may start (`first`) or go on with `c`: an identifier character, as
// ECMAScript defines them (ID_Start or ID_Continue, "$", "_", and ZWNJ and ZWJ after the first).
bool is_name_code_point(char32_t c, bool first);

}  // namespace nesk::urlpattern::detail
