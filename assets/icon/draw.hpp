// The application icon as a drawing: a near-black tile with a faint dark-green ring and a
// glowing green "N", rendered at any square size from the same geometry.
#pragma once

#include <cstdint>
#include <vector>

namespace nesk::icon {

// size x size opaque RGBA pixels, rows top to bottom. At 32 this is the compiled-in window icon.
std::vector<std::uint8_t> draw_icon(int size);

}  // namespace nesk::icon
