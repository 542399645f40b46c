// Reading typed values out of JSON values, with "invalid type" wording for what was found.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "base/ascii.hpp"

namespace nesk::json_read {

// A value that cannot be read as asked; what() is the text returned to the requester.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a found value is named in messages: null, boolean `true`, integer `5`, string "a", ...
std::string describe(const boost::json::value& v);

[[noreturn]] void fail_type(const boost::json::value& found, std::string_view expected);
[[noreturn]] void fail_value(const boost::json::value& found, std::string_view expected);

bool as_bool(const boost::json::value& v);
double as_real(const boost::json::value& v);
std::string as_text(const boost::json::value& v);
std::uint8_t as_u8(const boost::json::value& v);
std::uint32_t as_u32(const boost::json::value& v);

using nesk::ascii_lower;

}  // namespace nesk::json_read
