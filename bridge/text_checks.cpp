#include "bridge/text_checks.hpp"

#include "assets/text_decoding.hpp"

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

std::string percent_decode_lossy(std::string_view text) {
    return assets::utf8_lossy(assets::percent_decode(text));
}

bool is_absolute_url(std::string_view text) {
    // Engines hand over URLs as WHATWG serializations, which may keep characters such as "|"
    // or "{" unescaped in query and fragment; an RFC 3986 parser would refuse those.
    std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(text[0])) return false;
    for (char c : text.substr(1, colon - 1)) {
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    std::string scheme;
    for (char c : text.substr(0, colon)) scheme.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
    if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp") {
        std::string_view rest = text.substr(colon + 1);
        if (!rest.starts_with("//")) return false;
        rest.remove_prefix(2);
        std::size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        std::size_t at = authority.rfind('@');
        std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        if (host.empty() || host.front() == ':') return false;
    }
    return true;
}

}  // namespace nesk::bridge
