// Percent-decoding: the one reading of "%XX" escapes for request paths, bridge commands and URL
// hosts. Every caller treats a malformed escape the same way: it stays as written.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

// Each "%" followed by two hexadecimal digits (either case) becomes that byte; any other "%"
// stays as written, and "+" stays "+" (it means a space only in form bodies, which nothing here
// reads). The result is bytes: escapes may produce invalid UTF-8 or NUL.
std::string percent_decode(std::string_view text);

// percent_decode read as text: every byte sequence that is not valid UTF-8 becomes U+FFFD. The
// result is `text` itself when nothing needs decoding, else `storage` holding the decoded text;
// a caller that reuses `storage` decodes without allocating once it has grown.
std::string_view percent_decode_lossy(std::string_view text, std::string& storage);

}  // namespace nesk
