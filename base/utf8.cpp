#include "base/utf8.hpp"

#include <cstdint>

namespace nesk {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or the length of its maximal
// invalid prefix negated (at least -1), following the Unicode "maximal subpart" rule so the
// number of U+FFFD matches what browsers produce.
int next_sequence(std::string_view s) {
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (b0 < 0x80) return 1;
    int need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no UTF-16 surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i <= need; ++i) {
        if (static_cast<std::size_t>(i) >= s.size()) return -i;
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b < lo || b > hi) return -i;
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const int n = next_sequence(bytes);
        if (n > 0) {
            out.append(bytes.substr(0, static_cast<std::size_t>(n)));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else {
            out.append("\xEF\xBF\xBD");
            bytes.remove_prefix(static_cast<std::size_t>(-n));
        }
    }
    return out;
}

Utf8CodePoint utf8_first_code_point(std::string_view bytes) {
    const int n = next_sequence(bytes);
    if (n < 0) return {0xFFFD, static_cast<std::size_t>(-n)};
    const auto b0 = static_cast<std::uint8_t>(bytes[0]);
    if (n == 1) return {b0, 1};
    char32_t value = b0 & (0x7F >> n);
    for (int i = 1; i < n; ++i) {
        value = (value << 6) | (static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]) & 0x3F);
    }
    return {value, static_cast<std::size_t>(n)};
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const int n = next_sequence(bytes);
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace nesk
