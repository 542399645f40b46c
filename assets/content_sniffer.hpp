// Magic-number content-type sniffing over the leading bytes of a file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace nesk::assets {

// The media type whose signature first matches `bytes`, or absent when none does. Groups are
// tried in a fixed order: programs and certificates, e-books, images, video, audio, fonts,
// office documents, archives, and last the text formats (HTML, XML, shell script).
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes);

}  // namespace nesk::assets
