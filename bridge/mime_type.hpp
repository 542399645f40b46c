// Just enough MIME type parsing to tell a content type from text that is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nesk::bridge {

struct MimeType {
    std::string type;     // lower case
    std::string subtype;  // lower case
};

// Parses "type/subtype" followed by optional parameters, following the WHATWG MIME Sniffing
// parser: surrounding HTTP whitespace is ignored, type and subtype must be non-empty HTTP
// tokens, and parameters are not checked. None when `text` is no MIME type.
std::optional<MimeType> parse_mime_type(std::string_view text);

}  // namespace nesk::bridge
