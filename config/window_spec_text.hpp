// Reading a WindowSpec from its JSON text form (the form a page request carries).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "base/result.hpp"
#include "config/window_spec.hpp"

namespace nesk {

// A WindowSpec, or the text of the first error met while reading it.
using WindowSpecResult = Result<WindowSpec>;

// Reads the object's entries in document order, so a key repeated under either spelling is
// refused; stops at the first error; missing keys keep their defaults.
WindowSpecResult parse_window_spec(std::string_view json_text);

// The same rules for an already parsed value (which can no longer hold a repeated key).
WindowSpecResult window_spec_from_json(const boost::json::value& json);

// External for an absolute "https"/"http" URL, CustomScheme for any other absolute URL,
// otherwise a packaged path.
WindowUrl classify_window_url(std::string_view text);

// "unknown field `<key>`, expected " and every accepted spelling, each in backquotes.
std::string unknown_window_spec_key_message(std::string_view key);

}  // namespace nesk
