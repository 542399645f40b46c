// An 8-bit RGBA image that refers to compiled-in pixels (rows top to bottom).
#pragma once

#include <cstdint>
#include <span>

namespace nesk {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, never copied
};

}  // namespace nesk
