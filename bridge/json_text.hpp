// Strict JSON parsing with an error description fit to show to the page.
#pragma once

#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace nesk::bridge {

// The value, or a description of the first error and where it is.
std::variant<boost::json::value, std::string> parse_json(std::string_view text);

}  // namespace nesk::bridge
