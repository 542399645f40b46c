// A WHATWG URL Pattern: matches URLs component by component with ECMAScript regular expressions.
//
// The standard's conformance data runs in tests/url_pattern_conformance_test.cpp. Where this
// library departs from the standard (its narrowings):
// - International domain names: a hostname with a non-ASCII code point is refused (a pattern
//   throws, a URL or component input matches nothing); "xn--" names work.
// - Hosts written in an alternative IPv4 or IPv6 spelling ("0x7f.1", "[0:0::1]") are kept as
//   written (lowercased), not rewritten to the usual form, and Windows drive letters in file
//   URLs get no special reading (url_pattern_url.hpp).
// - Regular expressions are ECMAScript's with the "v" flag, read and run by this library's own
//   engine (url_pattern_regex.hpp), identical on every platform; an expression it accepts
//   matches as the standard says, and what it cannot run so is refused at construction. It
//   refuses lookahead and
//   lookbehind, named groups, backreferences, modifier groups, strings in a class ("\q{ab}" and
//   the properties of strings such as "\p{RGI_Emoji}"), "\p{Script=...}" and
//   "\p{Script_Extensions=...}", repetition counts above 100, and expressions too large or too
//   deeply nested to match in bounded time.
// - The limits below: longer patterns and more groups are refused, longer inputs never match.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "urlpattern/url_pattern_error.hpp"

namespace nesk::urlpattern {

namespace detail {
struct PatternOptions;
class Regex;
}  // namespace detail

// Component form of a pattern (or of an input to match); absent members take defaults.
struct UrlPatternInit {
    std::optional<std::string> protocol;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> hostname;
    std::optional<std::string> port;
    std::optional<std::string> pathname;
    std::optional<std::string> search;
    std::optional<std::string> hash;
    std::optional<std::string> base_url;
};

struct UrlPatternOptions {
    bool ignore_case = false;
};

// One component's match: the text matched and its groups in pattern order. A group that took
// no part in the match (an optional group left out) has no value.
struct UrlPatternComponentResult {
    std::string input;
    std::vector<std::pair<std::string, std::optional<std::string>>> groups;

    // The named (or numbered, "0", "1" …) group's value; null when there is no such group.
    const std::optional<std::string>* group(std::string_view name) const;
};

struct UrlPatternResult {
    UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

class UrlPattern {
public:
    // Limits that keep every match bounded on the main thread. The matcher never tries a state
    // twice and keeps its own stack (url_pattern_regex.hpp), so its time and memory grow with
    // input length x pattern size, never exponentially, and no input can overflow the thread's
    // stack. Real grant patterns and origin URLs are a few dozen bytes. Longer patterns, or more
    // groups in one component, are refused with UrlPatternError; longer inputs never match.
    static constexpr std::size_t kMaxPatternLength = 512;  // string form, or one component
    static constexpr std::size_t kMaxGroups = 32;          // per component
    static constexpr std::size_t kMaxInputLength = 2048;   // URL, base URL, or one component

    // Constructor-string form, e.g. "https://*.example.com/books/:id". A relative pattern
    // ("/books/:id") needs `base_url`. Throws UrlPatternError.
    explicit UrlPattern(std::string_view pattern, UrlPatternOptions options = {});
    UrlPattern(std::string_view pattern, std::string_view base_url, UrlPatternOptions options = {});
    // Component form. Throws UrlPatternError.
    explicit UrlPattern(const UrlPatternInit& init, UrlPatternOptions options = {});

    // Whether the URL (resolved against `base_url` when given) matches. A URL that does not
    // parse matches nothing. Never throws.
    bool test(std::string_view url, std::optional<std::string_view> base_url = std::nullopt) const;
    bool test(const UrlPatternInit& input) const;

    // The per-component groups of a match, or none. Never throws.
    std::optional<UrlPatternResult> exec(std::string_view url,
                                         std::optional<std::string_view> base_url = std::nullopt) const;
    std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

    // The normalised pattern string of each component.
    const std::string& protocol() const { return protocol_.pattern; }
    const std::string& username() const { return username_.pattern; }
    const std::string& password() const { return password_.pattern; }
    const std::string& hostname() const { return hostname_.pattern; }
    const std::string& port() const { return port_.pattern; }
    const std::string& pathname() const { return pathname_.pattern; }
    const std::string& search() const { return search_.pattern; }
    const std::string& hash() const { return hash_.pattern; }
    bool has_regexp_groups() const;

    // One compiled component; internal, public only so the matcher's helpers can read it.
    struct Component {
        std::string pattern;                         // normalised pattern string
        std::shared_ptr<const detail::Regex> regex;  // anchored at both ends, capturing the groups
        std::vector<std::string> group_names;
        bool has_regexp_groups = false;
    };

private:
    static Component compile(std::string_view input, const std::function<std::string(std::string_view)>& encode,
                             const detail::PatternOptions& options);
    static bool matches_special_scheme(const Component& protocol);
    void create(const UrlPatternInit& init, UrlPatternOptions options);
    static std::optional<UrlPatternInit> components_of(std::string_view url, std::optional<std::string_view> base_url);
    static std::optional<UrlPatternInit> components_of(const UrlPatternInit& input);
    std::optional<UrlPatternResult> run(const std::optional<UrlPatternInit>& components, bool capture) const;
    std::optional<UrlPatternResult> match(const UrlPatternInit& components, bool capture) const;

    Component protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace nesk::urlpattern
