#include "bridge/text_checks.hpp"

#include "base/ascii.hpp"

namespace nesk::bridge {

bool is_visible_header_text(std::string_view text) {
    for (unsigned char c : text) {
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool is_absolute_url(std::string_view text) {
    // Engines hand over URLs as WHATWG serializations, which may keep characters such as "|"
    // or "{" unescaped in query and fragment; an RFC 3986 parser would refuse those.
    std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    if (!ascii_is_alpha(text[0])) return false;
    for (char c : text.substr(1, colon - 1)) {
        if (!ascii_is_alnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    const std::string_view scheme = text.substr(0, colon);
    auto is = [scheme](std::string_view name) { return ascii_iequals(scheme, name); };
    if (is("http") || is("https") || is("ws") || is("wss") || is("ftp")) {
        std::string_view rest = text.substr(colon + 1);
        if (!rest.starts_with("//")) return false;
        rest.remove_prefix(2);
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#') ++end;
        std::string_view authority = rest.substr(0, end);
        std::size_t at = authority.rfind('@');
        std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        if (host.empty() || host.front() == ':') return false;
    }
    return true;
}

}  // namespace nesk::bridge
