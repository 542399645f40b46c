/*
 * Compiles a URL pattern into eight anchored regular expressions, one per URL component, and runs
 * them against URLs split the same way. The constructors turn a string or an init struct into a
 * UrlPatternInit and pass it to create, which merges in the base URL, fills gaps with "*" and
 * calls compile for each component. On the matching side, components_of reduces the input to eight
 * plain strings, run drops unusable input and match tests the components in order. process_init
 * serves both sides, with InitType telling pattern text from URL text. Bad patterns throw
 * UrlPatternError, while bad inputs yield no match.
 */
#include "urlpattern/url_pattern.hpp"

#include <array>
#include <functional>

#include "urlpattern/url_pattern_constructor_string.hpp"
#include "urlpattern/url_pattern_parts.hpp"
#include "urlpattern/url_pattern_regex.hpp"
#include "urlpattern/url_pattern_url.hpp"

namespace nesk::urlpattern {

using namespace detail;

namespace {

// The URL Standard's special schemes. They are kept as a list because a protocol pattern can only
// be tested by running it against each name.
constexpr std::array<std::string_view, 6> kSpecialSchemes = {"ftp", "file", "http", "https", "ws", "wss"};

// The limit is in bytes, not characters, and is inclusive: 512 bytes pass and 513 throw.
void check_pattern_length(std::string_view text) {
    if (text.size() > UrlPattern::kMaxPatternLength) {
        throw UrlPatternError("pattern longer than " + std::to_string(UrlPattern::kMaxPatternLength) + " bytes");
    }
}

// Needs a component filled by compile, since a default-constructed one has no regex. With null
// captures only the verdict is produced.
bool full_match(const UrlPattern::Component& component, std::string_view text, std::vector<int>* captures = nullptr) {
    return component.regex->match(text, captures);
}

// Looks past one leading "{" or backslash, so "[::1]", "{[::1]}" and "\[::1]" all count as IPv6
// forms.
bool is_ipv6_hostname_pattern(std::string_view input) {
    if (input.size() < 2) return false;
    return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

enum class InitType { Pattern, Url };

// Text taken from a base URL is literal, so it is escaped before it joins a pattern; otherwise a
// "*" in the base path would act as a wildcard. For Url input it is used unchanged.
std::string process_base_string(std::string_view input, InitType type) {
    return type == InitType::Pattern ? escape_pattern_string(input) : std::string(input);
}

// In pattern text a slash may sit behind an escape or a group opening, so "\/a" and "{/a}?" are
// absolute too. In Url mode those characters are literal and the same strings are relative.
bool is_absolute_pathname(std::string_view input, InitType type) {
    if (input.empty()) return false;
    if (input[0] == '/') return true;
    if (type == InitType::Url || input.size() < 2) return false;
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Resolves the members of `init` against its base URL and canonicalises them when `type`
// is Url; Pattern leaves pattern syntax alone. `defaults` fills what nothing else sets.
UrlPatternInit process_init(const UrlPatternInit& init, InitType type, UrlPatternInit result) {
    // Kept beyond the block below because a relative pathname is resolved against it later.
    std::optional<UrlRecord> base;
    if (init.base_url) {
        base = parse_url(*init.base_url);
        if (!base) throw UrlPatternError("invalid base URL \"" + *init.base_url + "\"");
        if (!init.protocol) result.protocol = process_base_string(base->scheme, type);
        // Credentials are inherited for inputs only. A pattern whose base holds a user name leaves
        // username unset, and create then turns it into "*".
        if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username) {
            result.username = process_base_string(base->username, type);
        }
        if (type != InitType::Pattern && !init.protocol && !init.hostname && !init.port && !init.username &&
            !init.password) {
            result.password = process_base_string(base->password, type);
        }
        if (!init.protocol && !init.hostname) {
            result.hostname = process_base_string(base->host.value_or(""), type);
        }
        if (!init.protocol && !init.hostname && !init.port) result.port = base->port.value_or("");
        if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
            result.pathname = process_base_string(base->serialized_path(), type);
        }
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
            result.search = process_base_string(base->query.value_or(""), type);
        }
        if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash) {
            result.hash = process_base_string(base->fragment.value_or(""), type);
        }
    }
    const bool url = type == InitType::Url;
    if (init.protocol) {
        // One trailing ":" is optional, so "https:" and "https" mean the same.
        std::string_view p = *init.protocol;
        if (!p.empty() && p.back() == ':') p.remove_suffix(1);
        result.protocol = url ? canonicalize_protocol(p) : std::string(p);
    }
    if (init.username) result.username = url ? canonicalize_username(*init.username) : *init.username;
    if (init.password) result.password = url ? canonicalize_password(*init.password) : *init.password;
    if (init.hostname) result.hostname = url ? canonicalize_hostname(*init.hostname) : *init.hostname;
    // Read after the protocol has been settled, whether given, inherited or defaulted, because
    // both the port and the pathname are canonicalised according to it.
    const std::string protocol = result.protocol.value_or("");
    if (init.port) result.port = url ? canonicalize_port(*init.port, protocol) : *init.port;
    if (init.pathname) {
        std::string pathname = *init.pathname;
        // An opaque base path has no directory to resolve against, so the pathname is then left as
        // given.
        if (base && !base->opaque_path && !is_absolute_pathname(pathname, type)) {
            const std::string base_path = process_base_string(base->serialized_path(), type);
            // Keeps the base path up to and including its last slash: "/a/b" with "c" gives
            // "/a/c". Without a slash the pathname stays relative.
            if (const auto slash = base_path.rfind('/'); slash != std::string::npos) {
                pathname = base_path.substr(0, slash + 1) + pathname;
            }
        }
        if (url) {
            // An empty protocol, as when an input struct names none, is handled like a special
            // scheme, so its path gets the hierarchical treatment.
            const bool special = protocol.empty() || is_special_scheme(protocol);
            pathname = special ? canonicalize_pathname(pathname) : canonicalize_opaque_pathname(pathname);
        }
        result.pathname = std::move(pathname);
    }
    if (init.search) {
        std::string_view s = *init.search;
        if (!s.empty() && s.front() == '?') s.remove_prefix(1);
        result.search = url ? canonicalize_search(s) : std::string(s);
    }
    if (init.hash) {
        std::string_view h = *init.hash;
        if (!h.empty() && h.front() == '#') h.remove_prefix(1);
        result.hash = url ? canonicalize_hash(h) : std::string(h);
    }
    return result;
}

// Only ever raises the flag, so the caller must start it at false. Absent members are skipped, and
// the caller decides whether excess means an exception or no match.
void check_init_lengths(const UrlPatternInit& init, std::size_t limit, bool& too_long) {
    for (const auto* member : {&init.protocol, &init.username, &init.password, &init.hostname, &init.port,
                               &init.pathname, &init.search, &init.hash, &init.base_url}) {
        if (*member && (*member)->size() > limit) too_long = true;
    }
}

// Pairs group i with captures[2i] and captures[2i + 1], the start and end offsets in the text, so
// captures needs two entries per group name. In "/books/42" offsets 7 and 9 give "42".
UrlPatternComponentResult component_result(const UrlPattern::Component& component, std::string input,
                                           const std::vector<int>& captures) {
    UrlPatternComponentResult result;
    for (std::size_t i = 0; i < component.group_names.size(); ++i) {
        const int start = captures[2 * i];
        const int end = captures[2 * i + 1];
        std::optional<std::string> value;
        // A negative start marks a group that took no part; it stays without a value, which
        // differs from a group that matched the empty string.
        if (start >= 0 && end >= start) {
            value = input.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        }
        result.groups.emplace_back(component.group_names[i], std::move(value));
    }
    // Must come after the loop, which still cuts the groups out of input.
    result.input = std::move(input);
    return result;
}

}  // namespace

// Parses the text into parts, with encode canonicalising the literal text, then derives both the
// regex and the normalised pattern string from those same parts, so the two agree.
UrlPattern::Component UrlPattern::compile(std::string_view input,
                                          const std::function<std::string(std::string_view)>& encode,
                                          const PatternOptions& options) {
    // Needed even though the constructors check lengths: joining and escaping base URL text in
    // process_init can make a component longer than what the caller passed.
    check_pattern_length(input);
    const std::vector<Part> parts = parse_pattern_string(input, options, encode);
    RegexAndNames generated = generate_regex(parts, options);
    // Checked before the regex is built, so a pattern with too many groups is refused without that
    // work.
    if (generated.names.size() > kMaxGroups) {
        throw UrlPatternError("more than " + std::to_string(kMaxGroups) + " groups in \"" + std::string(input) + "\"");
    }
    Component component;
    // Rethrows with the component's text in front, since the engine's own message concerns the
    // generated expression, which the caller never wrote.
    try {
        component.regex = std::make_shared<const Regex>(generated.source, options.ignore_case);
    } catch (const UrlPatternError& error) {
        throw UrlPatternError("in \"" + std::string(input) + "\": " + error.what());
    }
    component.pattern = generate_pattern_string(parts, options);
    component.group_names = std::move(generated.names);
    for (const Part& part : parts) {
        if (part.type == PartType::Regexp) component.has_regexp_groups = true;
    }
    return component;
}

// Asks whether the protocol pattern can match at least one special scheme, so "http{s}?" and "*"
// both qualify.
bool UrlPattern::matches_special_scheme(const Component& protocol) {
    for (std::string_view scheme : kSpecialSchemes) {
        if (full_match(protocol, scheme)) return true;
    }
    return false;
}

UrlPattern::UrlPattern(std::string_view pattern, UrlPatternOptions options) {
    check_pattern_length(pattern);
    // The parser has to know whether the protocol is special before it can split the rest, so the
    // protocol part is compiled here early. create compiles it again with the other components,
    // and an invalid protocol already throws at this point.
    UrlPatternInit init = parse_constructor_string(pattern, [](std::string_view protocol) {
        return matches_special_scheme(compile(protocol, canonicalize_protocol, kDefaultOptions));
    });
    // A string such as "/books/:id" leaves protocol unset, and there is no base here to supply
    // one.
    if (!init.protocol) throw UrlPatternError("a relative pattern needs a base URL");
    create(init, options);
}

UrlPattern::UrlPattern(std::string_view pattern, std::string_view base_url, UrlPatternOptions options) {
    check_pattern_length(pattern);
    check_pattern_length(base_url);
    UrlPatternInit init = parse_constructor_string(pattern, [](std::string_view protocol) {
        return matches_special_scheme(compile(protocol, canonicalize_protocol, kDefaultOptions));
    });
    // Set only after parsing; process_init then parses it and throws if it is not a valid URL.
    init.base_url = std::string(base_url);
    create(init, options);
}

UrlPattern::UrlPattern(const UrlPatternInit& init, UrlPatternOptions options) {
    bool too_long = false;
    check_init_lengths(init, kMaxPatternLength, too_long);
    if (too_long) {
        throw UrlPatternError("pattern longer than " + std::to_string(kMaxPatternLength) + " bytes");
    }
    create(init, options);
}

// Shared end of all constructors. protocol_ must be compiled before pathname_, whose options and
// encoder depend on it.
void UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options) {
    // Starts from empty defaults, so a member that neither init nor the base sets is still absent
    // here and becomes a wildcard below.
    UrlPatternInit processed = process_init(init, InitType::Pattern, {});
    for (auto* member : {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
                         &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
        if (!*member) *member = "*";
    }
    // A parsed URL reports its scheme's default port as empty, so "https" with port "443" has to
    // become "" to match. This applies to a literal scheme name only; "http{s}?" keeps the port as
    // written.
    if (is_special_scheme(*processed.protocol) &&
        default_port(*processed.protocol) == std::string_view(*processed.port)) {
        processed.port = "";
    }
    // Passes no scheme, because the default port has already been dealt with above.
    auto port = [](std::string_view value) { return canonicalize_port(value, std::nullopt); };

    protocol_ = compile(*processed.protocol, canonicalize_protocol, kDefaultOptions);
    username_ = compile(*processed.username, canonicalize_username, kDefaultOptions);
    password_ = compile(*processed.password, canonicalize_password, kDefaultOptions);
    hostname_ =
        compile(*processed.hostname,
                is_ipv6_hostname_pattern(*processed.hostname) ? canonicalize_ipv6_hostname : canonicalize_hostname,
                kHostnameOptions);
    port_ = compile(*processed.port, port, kDefaultOptions);

    // ignore_case reaches only pathname, search and hash; the other five components are compiled
    // with fixed options.
    PatternOptions case_options = kDefaultOptions;
    case_options.ignore_case = options.ignore_case;
    // Pathname options and hierarchical canonicalisation apply if the protocol can match a special
    // scheme, which includes "*". Otherwise the path is treated as opaque.
    if (matches_special_scheme(protocol_)) {
        PatternOptions path_options = kPathnameOptions;
        path_options.ignore_case = options.ignore_case;
        pathname_ = compile(*processed.pathname, canonicalize_pathname, path_options);
    } else {
        pathname_ = compile(*processed.pathname, canonicalize_opaque_pathname, case_options);
    }
    search_ = compile(*processed.search, canonicalize_search, case_options);
    hash_ = compile(*processed.hash, canonicalize_hash, case_options);
}

bool UrlPattern::has_regexp_groups() const {
    for (const Component* c : {&protocol_, &username_, &password_, &hostname_, &port_, &pathname_, &search_, &hash_}) {
        if (c->has_regexp_groups) return true;
    }
    return false;
}

// Returns no value on a mismatch. With capture false a match is an empty result, so only has_value
// carries meaning.
std::optional<UrlPatternResult> UrlPattern::match(const UrlPatternInit& input, bool capture) const {
    // Members are all set here: the caller has turned the URL into component strings.
    const std::array<const Component*, 8> components = {&protocol_, &username_, &password_, &hostname_,
                                                        &port_,     &pathname_, &search_,   &hash_};
    // Must list the components in the same order as the arrays above and below, since one index
    // runs through all three.
    const std::array<const std::optional<std::string>*, 8> values = {&input.protocol, &input.username, &input.password,
                                                                     &input.hostname, &input.port,     &input.pathname,
                                                                     &input.search,   &input.hash};
    // The verdict first: a failing URL never pays for captures.
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& text = **values[i];
        // The limit in components_of covers the raw input; percent-encoding or joining with a base
        // can make a component longer, so it is checked again.
        if (text.size() > kMaxInputLength) return std::nullopt;
        if (!full_match(*components[i], text)) return std::nullopt;
    }
    UrlPatternResult result;
    if (!capture) return result;
    const std::array<UrlPatternComponentResult*, 8> out = {&result.protocol, &result.username, &result.password,
                                                           &result.hostname, &result.port,     &result.pathname,
                                                           &result.search,   &result.hash};
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::vector<int> captures;
        if (!full_match(*components[i], **values[i], &captures)) return std::nullopt;
        *out[i] = component_result(*components[i], **values[i], captures);
    }
    return result;
}

// Measures length before parsing, then splits the resolved URL. Parts the URL lacks become "",
// never an absent member, because match dereferences all eight.
std::optional<UrlPatternInit> UrlPattern::components_of(std::string_view url,
                                                        std::optional<std::string_view> base_url) {
    if (url.size() > kMaxInputLength || (base_url && base_url->size() > kMaxInputLength)) {
        return std::nullopt;
    }
    std::optional<UrlRecord> base;
    if (base_url) {
        base = parse_url(*base_url);
        if (!base) return std::nullopt;
    }
    const auto parsed = parse_url(url, base ? &*base : nullptr);
    if (!parsed) return std::nullopt;
    UrlPatternInit components;
    components.protocol = parsed->scheme;
    components.username = parsed->username;
    components.password = parsed->password;
    components.hostname = parsed->host.value_or("");
    components.port = parsed->port.value_or("");
    components.pathname = parsed->serialized_path();
    components.search = parsed->query.value_or("");
    components.hash = parsed->fragment.value_or("");
    return components;
}

// The struct form reports failure through UrlPatternError inside process_init; catching it here is
// what turns a bad member or base URL into "no match".
std::optional<UrlPatternInit> UrlPattern::components_of(const UrlPatternInit& input) {
    bool too_long = false;
    check_init_lengths(input, kMaxInputLength, too_long);
    if (too_long) return std::nullopt;
    try {
        // Empty strings as defaults keep the eight members set for match: an input without a hash
        // is tested as having an empty one.
        const UrlPatternInit empty{"", "", "", "", "", "", "", "", std::nullopt};
        return process_init(input, InitType::Url, empty);
    } catch (const UrlPatternError&) {
        return std::nullopt;
    }
}

// Lets test and exec share one path: input that could not be split ends here as no match.
std::optional<UrlPatternResult> UrlPattern::run(const std::optional<UrlPatternInit>& components, bool capture) const {
    if (!components) return std::nullopt;
    return match(*components, capture);
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url, std::optional<std::string_view> base_url) const {
    return run(components_of(url, base_url), true);
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
    return run(components_of(input), true);
}

bool UrlPattern::test(std::string_view url, std::optional<std::string_view> base_url) const {
    return run(components_of(url, base_url), false).has_value();
}

bool UrlPattern::test(const UrlPatternInit& input) const { return run(components_of(input), false).has_value(); }

// Returns the first entry with that name. The pointer leads into groups, so it lasts only while
// this result lives and groups is not changed.
const std::optional<std::string>* UrlPatternComponentResult::group(std::string_view name) const {
    for (const auto& [key, value] : groups) {
        if (key == name) return &value;
    }
    return nullptr;
}

}  // namespace nesk::urlpattern
