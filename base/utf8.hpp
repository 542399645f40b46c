// Reading bytes as UTF-8: the check and the lossy repair every text from a page, a request path
// or a packaged file goes through before it is shown or compared.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

// The bytes read as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are already well-formed UTF-8 (so utf8_lossy would return them unchanged).
bool is_valid_utf8(std::string_view bytes);

}  // namespace nesk
