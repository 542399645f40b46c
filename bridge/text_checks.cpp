#include "bridge/text_checks.hpp"

#include "assets/text_decoding.hpp"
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

std::string_view percent_decode_lossy(std::string_view text, std::string& storage) {
    // One pass that decodes and notes whether any byte needs the UTF-8 check.
    storage.resize(text.size());
    std::size_t out = 0;
    bool escaped = false;
    unsigned char high = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int a = ascii_hex_value(text[i + 1]), b = ascii_hex_value(text[i + 2]);
            if (a >= 0 && b >= 0) {
                c = static_cast<char>(a * 16 + b);
                i += 2;
                escaped = true;
            }
        }
        high |= static_cast<unsigned char>(c);
        storage[out++] = c;
    }
    storage.resize(out);
    if ((high & 0x80) != 0) {
        if (!assets::is_valid_utf8(storage)) storage = assets::utf8_lossy(storage);
        return storage;
    }
    return escaped ? std::string_view(storage) : text;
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
