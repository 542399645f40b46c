// Just enough MIME type parsing to tell a content type from text that is none.
#pragma once

#include <string_view>

namespace nesk::bridge {

// Whether `text` is "type/subtype" followed by optional parameters, following the WHATWG MIME
// Sniffing parser: surrounding HTTP whitespace is ignored, type and subtype must be non-empty
// HTTP tokens, and parameters are not checked.
bool is_mime_type(std::string_view text);

}  // namespace nesk::bridge
