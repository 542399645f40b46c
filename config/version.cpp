#include "config/version.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ascii.hpp"

namespace nesk {

namespace {

struct Bad {
    std::string message;
};

std::string show(char c) {
    if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
    static constexpr char digits[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

bool is_ident_char(char c) { return ascii_is_alnum(c) || c == '-'; }

// Reads one number at the front of rest and removes it.
std::uint64_t number(std::string_view& rest, std::string_view part) {
    const std::string what = std::string(part) + " version number";
    if (rest.empty()) throw Bad{"unexpected end of input while parsing the " + what};
    if (!ascii_is_digit(rest.front()))
        throw Bad{"unexpected character " + show(rest.front()) + " while parsing the " + what};
    std::size_t n = 0;
    std::uint64_t value = 0;
    while (n < rest.size() && ascii_is_digit(rest[n])) {
        const std::uint64_t digit = static_cast<std::uint64_t>(rest[n] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            throw Bad{"the " + what + " is too large"};
        }
        value = value * 10 + digit;
        ++n;
    }
    if (n > 1 && rest.front() == '0') throw Bad{"invalid leading zero in the " + what};
    rest.remove_prefix(n);
    return value;
}

void dot(std::string_view& rest, std::string_view after) {
    if (rest.empty()) throw Bad{"unexpected end of input after the " + std::string(after) + " version number"};
    if (rest.front() != '.') {
        throw Bad{"unexpected character " + show(rest.front()) + " after the " + std::string(after) +
                  " version number"};
    }
    rest.remove_prefix(1);
}

// Dot-separated identifiers; numeric pre-release identifiers may not have leading zeros.
std::string identifiers(std::string_view text, std::string_view part, bool numeric_rule) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view ident = text.substr(start, end - start);
        if (ident.empty()) throw Bad{"empty identifier segment in the " + std::string(part)};
        bool all_digits = true;
        for (char c : ident) {
            if (!is_ident_char(c)) throw Bad{"invalid character " + show(c) + " in the " + std::string(part)};
            all_digits = all_digits && ascii_is_digit(c);
        }
        if (numeric_rule && all_digits && ident.size() > 1 && ident.front() == '0') {
            throw Bad{"invalid leading zero in the " + std::string(part)};
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return std::string(text);
}

}  // namespace

VersionResult parse_version(std::string_view text) {
    if (text.empty()) return {std::nullopt, "empty string, expected a version number"};
    try {
        Version v;
        std::string_view rest = text;
        v.major = number(rest, "major");
        dot(rest, "major");
        v.minor = number(rest, "minor");
        dot(rest, "minor");
        v.patch = number(rest, "patch");
        if (!rest.empty() && rest.front() == '-') {
            rest.remove_prefix(1);
            const std::size_t plus = std::min(rest.find('+'), rest.size());
            v.pre = identifiers(rest.substr(0, plus), "pre-release part", true);
            rest.remove_prefix(plus);
        }
        if (!rest.empty() && rest.front() == '+') {
            rest.remove_prefix(1);
            v.build = identifiers(rest, "build part", false);
            rest = {};
        }
        if (!rest.empty()) {
            throw Bad{"unexpected character " + show(rest.front()) + " after the patch version number"};
        }
        return {std::move(v), {}};
    } catch (const Bad& bad) {
        return {std::nullopt, bad.message};
    }
}

}  // namespace nesk
