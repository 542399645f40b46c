// Percent-decoding and lossy UTF-8 reading for request paths and packaged pages.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nesk::assets {

// Each "%" followed by two hexadecimal digits becomes that byte; any other "%" stays as it is.
std::string percent_decode(std::string_view text);

// The bytes read as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are already well-formed UTF-8 (so utf8_lossy would return them unchanged).
bool is_valid_utf8(std::string_view bytes);

}  // namespace nesk::assets
