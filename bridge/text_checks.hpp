// Small text rules shared by the bridge transports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nesk::bridge {

// TAB and 0x20..0x7E only (what an HTTP header value may hold as plain text).
bool is_visible_header_text(std::string_view text);

// A decimal unsigned 32-bit number: digits only, no sign, no surrounding space.
std::optional<std::uint32_t> parse_u32(std::string_view text);

// True when `text` has the shape of a serialized absolute URL: a scheme, ':', no space or
// control character, and a host for the schemes that need one.
bool is_absolute_url(std::string_view text);

}  // namespace nesk::bridge
