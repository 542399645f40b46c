#include "config/json_read.hpp"

#include <charconv>
#include <limits>

#include <boost/json/serialize.hpp>

namespace nesk::json_read {

namespace {

std::string shortest_double(double d) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string out(buf, ec == std::errc{} ? end : buf);
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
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
