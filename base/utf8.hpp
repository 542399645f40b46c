// Reading bytes as UTF-8: the check and the lossy repair every text from a page, a request path
// or a packaged file goes through before it is shown or compared.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nesk {

// The bytes read as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// True when the bytes are already well-formed UTF-8 (so utf8_lossy would return them unchanged).
bool is_valid_utf8(std::string_view bytes);

// The first code point of non-empty `bytes` and how many bytes it takes; a maximal invalid
// subsequence reads as U+FFFD, as utf8_lossy counts them.
struct Utf8CodePoint {
    char32_t value;
    std::size_t length;
};
Utf8CodePoint utf8_first_code_point(std::string_view bytes);

}  // namespace nesk
