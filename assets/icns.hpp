// The macOS application icon container (.icns): PNG images packed under the icon types their
// pixel sizes fill. Used by a build step; kept free of the rest of the program so the step
// builds on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nesk::assets {

struct IcnsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PngSize&) const = default;
};

// The width and height in a PNG's header chunk; absent when the bytes do not start like a PNG.
std::optional<PngSize> png_size(std::span<const std::uint8_t> png);

using IcnsType = std::array<char, 4>;

// The icon types a square image of `pixels` fills: each size at single density and, where one
// exists, the half size at double density (32 pixels: 32 points, and 16 points at 2x). Empty for
// a size no type holds.
std::vector<IcnsType> icns_types_for(std::uint32_t pixels);

// The container: the "icns" header and one entry per icon type the images fill, in a fixed type
// order whatever the order of `pngs`. Throws IcnsError for an empty list, a blob that is not a
// PNG, an image that is not square or of a size no type holds, and two images of one size.
std::vector<std::uint8_t> pack_icns(const std::vector<std::vector<std::uint8_t>>& pngs);

}  // namespace nesk::assets
