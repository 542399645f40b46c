// The URL reading a URL pattern needs: WHATWG-style parsing of the URLs it matches, and the
// canonicalisation of the fixed text in its patterns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk::urlpattern::detail {

struct UrlRecord {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<std::string> host;  // serialised
    std::optional<std::string> port;  // serialised; absent for none or the scheme's default
    std::vector<std::string> path;
    std::optional<std::string> opaque_path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    std::string serialized_path() const;
};

bool is_special_scheme(std::string_view scheme);
std::optional<std::string_view> default_port(std::string_view scheme);

// Parses an absolute URL, or one relative to `base`. None for anything it cannot read.
// Not covered: international domain names (non-ASCII hosts are refused), alternative IPv4
// and IPv6 spellings (kept as written, lowercased) and Windows drive letters in file URLs.
std::optional<UrlRecord> parse_url(std::string_view input, const UrlRecord* base = nullptr);

// Encoding callbacks for the fixed text of each component; each throws UrlPatternError for
// text that cannot appear in that component.
std::string canonicalize_protocol(std::string_view value);
std::string canonicalize_username(std::string_view value);
std::string canonicalize_password(std::string_view value);
std::string canonicalize_hostname(std::string_view value);
std::string canonicalize_ipv6_hostname(std::string_view value);
std::string canonicalize_port(std::string_view value, std::optional<std::string_view> protocol);
std::string canonicalize_pathname(std::string_view value);
std::string canonicalize_opaque_pathname(std::string_view value);
std::string canonicalize_search(std::string_view value);
std::string canonicalize_hash(std::string_view value);

}  // namespace nesk::urlpattern::detail
