// The icon offered to any window that names none.
#pragma once

#include "base/rgba_image.hpp"

namespace nesk::assets {

// 32x32 opaque RGBA pixels compiled into the program; the image refers to them in place.
RgbaImage default_window_icon();

}  // namespace nesk::assets
