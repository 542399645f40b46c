// Logical (points) and physical (device pixel) sizes and positions, and the conversion between them.
#pragma once

#include <cmath>
#include <cstdint>

#include "config/window_spec.hpp"

namespace nesk {

struct LogicalSize {
    double width = 0;
    double height = 0;
    bool operator==(const LogicalSize&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};

// Points times the scale factor, rounded to the nearest pixel. A negative size (never produced by
// a window system, but cheap to guard) becomes 0 instead of wrapping round.
inline PhysicalSize to_physical(LogicalSize size, double scale) {
    auto px = [scale](double points) {
        double v = std::round(points * scale);
        return v <= 0 ? std::uint32_t{0} : static_cast<std::uint32_t>(v);
    };
    return {px(size.width), px(size.height)};
}

inline PhysicalPosition to_physical(LogicalPosition position, double scale) {
    return {static_cast<std::int32_t>(std::lround(position.x * scale)),
            static_cast<std::int32_t>(std::lround(position.y * scale))};
}

}  // namespace nesk
