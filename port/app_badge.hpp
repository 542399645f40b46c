// What the application's icon shows: the one value a web view hands its platform's application
// when the page sets a badge.
#pragma once

#include <cstdint>

namespace nesk {

// What the application's icon shows.
struct AppBadge {
    enum class Kind { Nothing, Mark, Count };
    Kind kind = Kind::Nothing;
    std::uint64_t count = 0;  // of a Count, at least 1

    bool operator==(const AppBadge&) const = default;
};

}  // namespace nesk
