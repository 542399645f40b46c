#include "urlpattern/url_pattern_url.hpp"

#include <algorithm>
#include <array>

#include "base/ascii.hpp"
#include "base/percent_decoding.hpp"
#include "urlpattern/url_pattern_error.hpp"

namespace nesk::urlpattern::detail {

namespace {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_set(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E) return true;
    auto any = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
    switch (set) {
        case EncodeSet::C0Control: return false;
        case EncodeSet::Fragment: return any(" \"<>`");
        case EncodeSet::Query: return any(" \"#<>");
        case EncodeSet::SpecialQuery: return any(" \"#<>'");
        case EncodeSet::Path: return any(" \"#<>?`{}");
        case EncodeSet::Userinfo: return any(" \"#<>?`{}/:;=@[\\]^|");
    }
    return false;
}

void percent_encode_into(std::string& out, std::string_view text, EncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (in_set(c, set)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

std::string percent_encode(std::string_view text, EncodeSet set) {
    std::string out;
    percent_encode_into(out, text, set);
    return out;
}

bool is_single_dot(std::string_view s) { return s == "." || ascii_lower(s) == "%2e"; }
bool is_double_dot(std::string_view s) {
    const std::string l = ascii_lower(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// The path state: appends the segments of `text` to `path`, resolving dot segments.
void parse_path_segments(std::string_view text, bool special, std::vector<std::string>& path) {
    std::string buffer;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        const bool slash = !end && (c == '/' || (special && c == '\\'));
        if (!end && !slash) {
            percent_encode_into(buffer, text.substr(i, 1), EncodeSet::Path);
            continue;
        }
        if (is_double_dot(buffer)) {
            if (!path.empty()) path.pop_back();
            if (!slash) path.emplace_back();
        } else if (is_single_dot(buffer)) {
            if (!slash) path.emplace_back();
        } else {
            path.push_back(buffer);
        }
        buffer.clear();
    }
}

bool is_forbidden_host_code_point(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' || c == '<' ||
           c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|';
}

std::optional<std::string> parse_ipv6(std::string_view text) {
    // "[...]" with hex digits, ":" and "." for an embedded IPv4 tail.
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') return std::nullopt;
    for (char c : text.substr(1, text.size() - 2)) {
        if (ascii_hex_value(c) < 0 && c != ':' && c != '.') return std::nullopt;
    }
    return ascii_lower(text);
}

std::optional<std::string> parse_host(std::string_view text, bool special) {
    if (!text.empty() && text.front() == '[') return parse_ipv6(text);
    if (!special) {
        for (char c : text) {
            if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
        }
        return percent_encode(text, EncodeSet::C0Control);
    }
    const std::string decoded = percent_decode(text);
    if (decoded.empty()) return std::nullopt;
    for (char ch : decoded) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || c < 0x20 || c == '%' || c == 0x7F || is_forbidden_host_code_point(c)) {
            return std::nullopt;
        }
    }
    return ascii_lower(decoded);
}

// Digits only, at most 65535; empty gives none. The scheme's default port gives none as well.
bool parse_port(std::string_view text, std::string_view scheme, std::optional<std::string>& port) {
    port.reset();
    if (text.empty()) return true;
    unsigned long value = 0;
    for (char c : text) {
        if (!ascii_is_digit(c)) return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535) return false;
    }
    std::string serialized = std::to_string(value);
    if (default_port(scheme) != serialized) port = std::move(serialized);
    return true;
}

// userinfo@host:port, already cut at the first path, query or fragment delimiter.
bool parse_authority(std::string_view authority, UrlRecord& url) {
    const bool special = is_special_scheme(url.scheme);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        const auto colon = userinfo.find(':');
        url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
        if (colon != std::string_view::npos) {
            url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
        }
        authority = authority.substr(at + 1);
    }
    std::string_view host_text = authority;
    std::string_view port_text;
    const auto bracket = authority.rfind(']');
    const auto colon = authority.rfind(':');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host_text = authority.substr(0, colon);
        port_text = authority.substr(colon + 1);
    }
    if (host_text.empty()) {
        if (special && url.scheme != "file") return false;
        if (!port_text.empty()) return false;
        url.host = "";
        return true;
    }
    auto host = parse_host(host_text, special);
    if (!host) return false;
    if (url.scheme == "file" && *host == "localhost") host = "";
    url.host = std::move(host);
    return parse_port(port_text, url.scheme, url.port);
}

bool is_path_delimiter(char c, bool special) { return c == '/' || (special && c == '\\'); }

// Path, query and fragment after the authority (or of a relative reference).
void parse_tail(std::string_view rest, UrlRecord& url, bool keep_base_path) {
    const bool special = is_special_scheme(url.scheme);
    const auto query_at = rest.find_first_of("?#");
    std::string_view path_text = rest.substr(0, query_at);
    rest = query_at == std::string_view::npos ? std::string_view{} : rest.substr(query_at);

    if (!keep_base_path) url.path.clear();
    if (!path_text.empty() && is_path_delimiter(path_text.front(), special)) {
        url.path.clear();
        parse_path_segments(path_text.substr(1), special, url.path);
    } else if (!path_text.empty()) {
        if (!url.path.empty()) url.path.pop_back();
        parse_path_segments(path_text, special, url.path);
    } else if (special && url.path.empty()) {
        url.path.emplace_back();
    }

    if (!rest.empty() && rest.front() == '?') {
        const auto hash = rest.find('#');
        url.query = percent_encode(rest.substr(1, hash == std::string_view::npos ? hash : hash - 1),
                                   special ? EncodeSet::SpecialQuery : EncodeSet::Query);
        rest = hash == std::string_view::npos ? std::string_view{} : rest.substr(hash);
    }
    if (!rest.empty() && rest.front() == '#') {
        url.fragment = percent_encode(rest.substr(1), EncodeSet::Fragment);
    }
}

// After "scheme:" or a scheme-relative "//": authority, then the rest.
bool parse_after_slashes(std::string_view rest, UrlRecord& url) {
    const bool special = is_special_scheme(url.scheme);
    const auto end = rest.find_first_of(special ? "/\\?#" : "/?#");
    if (!parse_authority(rest.substr(0, end), url)) return false;
    parse_tail(end == std::string_view::npos ? std::string_view{} : rest.substr(end), url, false);
    return true;
}

std::string_view skip_slashes(std::string_view rest, bool special) {
    std::size_t i = 0;
    while (i < rest.size() && is_path_delimiter(rest[i], special)) ++i;
    return rest.substr(i);
}

bool starts_with_two_slashes(std::string_view s, bool special) {
    return s.size() >= 2 && is_path_delimiter(s[0], special) && is_path_delimiter(s[1], special);
}

std::optional<UrlRecord> parse_relative(std::string_view input, const UrlRecord& base) {
    UrlRecord url;
    url.scheme = base.scheme;
    const bool special = is_special_scheme(url.scheme);
    if (base.opaque_path) {
        if (input.empty() || input.front() != '#') return std::nullopt;
        url = base;
        url.fragment = percent_encode(input.substr(1), EncodeSet::Fragment);
        return url;
    }
    if (starts_with_two_slashes(input, special)) {
        if (!parse_after_slashes(input.substr(2), url)) return std::nullopt;
        return url;
    }
    url.username = base.username;
    url.password = base.password;
    url.host = base.host;
    url.port = base.port;
    url.path = base.path;
    if (input.empty() || input.front() == '?') url.query = base.query;
    if (input.empty()) return url;
    if (input.front() == '#') {
        url.query = base.query;
        url.fragment = percent_encode(input.substr(1), EncodeSet::Fragment);
        return url;
    }
    parse_tail(input, url, input.front() != '?');
    if (input.front() == '?') url.path = base.path;
    return url;
}

// The URL parser drops every tab and newline from its input before reading it.
std::string without_tab_or_newline(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

std::string cleaned(std::string_view input) {
    auto is_trim = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!input.empty() && is_trim(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_trim(input.back())) input.remove_suffix(1);
    return without_tab_or_newline(input);
}

}  // namespace

std::string UrlRecord::serialized_path() const {
    if (opaque_path) return *opaque_path;
    std::string out;
    for (const std::string& segment : path) out += "/" + segment;
    return out;
}

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

std::optional<std::string_view> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    return std::nullopt;
}

std::optional<UrlRecord> parse_url(std::string_view raw_input, const UrlRecord* base) {
    const std::string input = cleaned(raw_input);
    std::size_t scheme_end = 0;
    if (!input.empty() && ascii_is_alpha(input[0])) {
        scheme_end = 1;
        while (scheme_end < input.size() && (ascii_is_alnum(input[scheme_end]) || input[scheme_end] == '+' ||
                                             input[scheme_end] == '-' || input[scheme_end] == '.')) {
            ++scheme_end;
        }
        if (scheme_end >= input.size() || input[scheme_end] != ':') scheme_end = 0;
    }
    if (scheme_end == 0) {
        if (!base) return std::nullopt;
        return parse_relative(input, *base);
    }

    UrlRecord url;
    url.scheme = ascii_lower(std::string_view(input).substr(0, scheme_end));
    const std::string_view rest = std::string_view(input).substr(scheme_end + 1);
    const bool special = is_special_scheme(url.scheme);

    if (special && base && base->scheme == url.scheme && url.scheme != "file" &&
        (rest.empty() || !is_path_delimiter(rest.front(), true))) {
        return parse_relative(rest, *base);
    }
    if (url.scheme == "file") {
        if (!starts_with_two_slashes(rest, true)) {
            url.host = "";
            parse_tail(rest, url, false);
            if (url.path.empty()) url.path.emplace_back();
            return url;
        }
        if (!parse_after_slashes(rest.substr(2), url)) return std::nullopt;
        return url;
    }
    if (special) {
        if (!parse_after_slashes(skip_slashes(rest, true), url)) return std::nullopt;
        return url;
    }
    if (starts_with_two_slashes(rest, false)) {
        if (!parse_after_slashes(rest.substr(2), url)) return std::nullopt;
        return url;
    }
    if (!rest.empty() && rest.front() == '/') {
        parse_tail(rest, url, false);
        return url;
    }
    const auto query_at = rest.find_first_of("?#");
    url.opaque_path = percent_encode(rest.substr(0, query_at), EncodeSet::C0Control);
    parse_tail(query_at == std::string_view::npos ? std::string_view{} : rest.substr(query_at), url, false);
    return url;
}

std::string canonicalize_protocol(std::string_view raw) {
    if (raw.empty()) return {};
    const std::string stripped = without_tab_or_newline(raw);
    const std::string_view value = stripped;
    if (value.empty()) throw UrlPatternError("invalid protocol \"" + std::string(raw) + "\"");
    bool valid = ascii_is_alpha(value[0]);
    for (char c : value) {
        valid = valid && (ascii_is_alnum(c) || c == '+' || c == '-' || c == '.');
    }
    if (!valid) throw UrlPatternError("invalid protocol \"" + std::string(value) + "\"");
    return ascii_lower(value);
}

std::string canonicalize_username(std::string_view value) { return percent_encode(value, EncodeSet::Userinfo); }

std::string canonicalize_password(std::string_view value) { return percent_encode(value, EncodeSet::Userinfo); }

std::string canonicalize_hostname(std::string_view raw) {
    if (raw.empty()) return {};
    const std::string stripped = without_tab_or_newline(raw);
    const std::string_view value = stripped;
    if (value.empty()) return {};
    // As in a URL's host: the text ends at a path, query or fragment delimiter; a port is an error.
    const auto end = value.find_first_of("/\\?#");
    const std::string_view host = value.substr(0, end);
    const bool bracketed = !host.empty() && host.front() == '[';
    if (!bracketed && host.find(':') != std::string_view::npos) {
        throw UrlPatternError("invalid hostname \"" + std::string(value) + "\"");
    }
    auto parsed = parse_host(host, true);
    if (!parsed) throw UrlPatternError("invalid hostname \"" + std::string(value) + "\"");
    return *parsed;
}

std::string canonicalize_ipv6_hostname(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (ascii_hex_value(c) < 0 && c != '[' && c != ']' && c != ':') {
            throw UrlPatternError("invalid IPv6 hostname \"" + std::string(value) + "\"");
        }
        out += ascii_lower(c);
    }
    return out;
}

std::string canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
    if (value.empty()) return {};
    // The URL parser's port state when told to read a port alone: the digits up to the first
    // other character, at least one, at most 65535.
    const std::string text = without_tab_or_newline(value);
    std::size_t digits = 0;
    while (digits < text.size() && ascii_is_digit(text[digits])) ++digits;
    std::optional<std::string> port;
    if (digits == 0 || !parse_port(std::string_view(text).substr(0, digits), protocol.value_or(""), port)) {
        throw UrlPatternError("invalid port \"" + std::string(value) + "\"");
    }
    return port.value_or("");
}

std::string canonicalize_pathname(std::string_view raw) {
    if (raw.empty()) return {};
    const std::string stripped = without_tab_or_newline(raw);
    const std::string_view value = stripped;
    if (value.empty()) return {};
    const bool leading_slash = value.front() == '/';
    // A piece of a path: a stand-in first segment keeps the parser from adding a slash or
    // folding a leading dot, and is cut off again below.
    std::string text = leading_slash ? std::string(value.substr(1)) : std::string("-").append(value);
    // Inside a pattern, "?" and "#" are path text, not the start of a query or fragment.
    std::vector<std::string> path;
    parse_path_segments(text, true, path);
    std::string out;
    for (const std::string& segment : path) out += "/" + segment;
    return leading_slash ? out : out.substr(std::min<std::size_t>(2, out.size()));
}

std::string canonicalize_opaque_pathname(std::string_view raw) {
    if (raw.empty()) return {};
    const std::string value = without_tab_or_newline(raw);
    return percent_encode(std::string_view(value).substr(0, value.find_first_of("?#")), EncodeSet::C0Control);
}

std::string canonicalize_search(std::string_view value) {
    return percent_encode(without_tab_or_newline(value), EncodeSet::SpecialQuery);
}

std::string canonicalize_hash(std::string_view value) {
    return percent_encode(without_tab_or_newline(value), EncodeSet::Fragment);
}

}  // namespace nesk::urlpattern::detail
