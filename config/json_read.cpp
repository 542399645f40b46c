#include "config/json_read.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace nesk::json_read {

namespace {

// The decimal digits of a whole number held in a double, exactly.
std::string whole_number_digits(double whole) {
    int exponent = 0;
    const double fraction = std::frexp(whole, &exponent);  // whole = fraction * 2^exponent
    constexpr int kMantissaBits = std::numeric_limits<double>::digits;
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
    int shift = exponent - kMantissaBits;
    if (shift <= 0) return std::to_string(shift <= -kMantissaBits ? 0 : mantissa >> -shift);
    // Doubled `shift` times in decimal, least significant digit first.
    std::string digits = std::to_string(mantissa);
    std::reverse(digits.begin(), digits.end());
    for (; shift > 0; --shift) {
        int carry = 0;
        for (char& c : digits) {
            const int twice = (c - '0') * 2 + carry;
            c = static_cast<char>('0' + twice % 10);
            carry = twice / 10;
        }
        if (carry) digits.push_back('1');
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// The shortest text that reads back as `d`, fixed or scientific, whichever is shorter (fixed on a
// tie), as std::to_chars(d) writes it; a whole number in fixed form gets ".0". std::to_chars for
// floating point is not in the C++ library of macOS before 13.3, so the digits come from
// Boost.JSON's shortest round-trip serializer ("1.2345E-7") instead.
std::string shortest_double(double d) {
    if (std::isnan(d)) return std::signbit(d) ? "-nan" : "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    const std::string ryu = boost::json::serialize(boost::json::value(d));
    const std::size_t e_at = ryu.find('E');
    const bool negative = ryu.front() == '-';
    std::string digits = ryu.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0));
    std::erase(digits, '.');
    const int exponent = std::stoi(ryu.substr(e_at + 1));  // of the first digit
    const int count = static_cast<int>(digits.size());
    const std::string sign = negative ? "-" : "";

    std::string scientific = sign + digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);

    std::string fixed;
    if (exponent >= count - 1) {
        fixed = sign + whole_number_digits(std::fabs(d));
    } else if (exponent >= 0) {
        fixed = sign + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    } else {
        fixed = sign + "0." + std::string(-exponent - 1, '0') + digits;
    }
    if (fixed.size() > scientific.size()) return scientific;
    if (fixed.find('.') == std::string::npos) fixed += ".0";
    return fixed;
}

std::uint64_t as_unsigned(const boost::json::value& v, std::uint64_t max, std::string_view expected) {
    if (v.is_uint64()) {
        if (v.get_uint64() > max) fail_value(v, expected);
        return v.get_uint64();
    }
    if (v.is_int64()) {
        if (v.get_int64() < 0 || static_cast<std::uint64_t>(v.get_int64()) > max) fail_value(v, expected);
        return static_cast<std::uint64_t>(v.get_int64());
    }
    fail_type(v, expected);
}

}  // namespace

std::string describe(const boost::json::value& v) {
    switch (v.kind()) {
        case boost::json::kind::null: return "null";
        case boost::json::kind::bool_: return v.get_bool() ? "boolean `true`" : "boolean `false`";
        case boost::json::kind::int64: return "integer `" + std::to_string(v.get_int64()) + "`";
        case boost::json::kind::uint64: return "integer `" + std::to_string(v.get_uint64()) + "`";
        case boost::json::kind::double_: return "floating point `" + shortest_double(v.get_double()) + "`";
        case boost::json::kind::string: return "string " + boost::json::serialize(v);
        case boost::json::kind::array: return "array";
        case boost::json::kind::object: return "object";
    }
    return "value";
}

void fail_type(const boost::json::value& found, std::string_view expected) {
    throw ReadError("invalid type: " + describe(found) + ", expected " + std::string(expected));
}

void fail_value(const boost::json::value& found, std::string_view expected) {
    throw ReadError("invalid value: " + describe(found) + ", expected " + std::string(expected));
}

bool as_bool(const boost::json::value& v) {
    if (!v.is_bool()) fail_type(v, "a boolean");
    return v.get_bool();
}

double as_real(const boost::json::value& v) {
    if (v.is_double()) return v.get_double();
    if (v.is_int64()) return static_cast<double>(v.get_int64());
    if (v.is_uint64()) return static_cast<double>(v.get_uint64());
    fail_type(v, "a number");
}

std::string as_text(const boost::json::value& v) {
    if (!v.is_string()) fail_type(v, "a string");
    return std::string(v.get_string());
}

std::uint8_t as_u8(const boost::json::value& v) {
    return static_cast<std::uint8_t>(as_unsigned(v, 255, "an integer from 0 to 255"));
}

std::uint32_t as_u32(const boost::json::value& v) {
    return static_cast<std::uint32_t>(
        as_unsigned(v, std::numeric_limits<std::uint32_t>::max(), "an integer from 0 to 4294967295"));
}

}  // namespace nesk::json_read
