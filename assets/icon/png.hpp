// Encodes 8-bit RGBA pixels as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nesk::icon {

// width x height RGBA pixels, rows top to bottom, to the bytes of a non-interlaced 8-bit RGBA
// PNG. Empty when the pixel count does not match the size or compression fails.
std::string encode_png(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height);

}  // namespace nesk::icon
