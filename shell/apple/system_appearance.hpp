// Light or dark from the system appearance that best matches the application's effective one.
#pragma once

#include "config/window_spec.hpp"

namespace nesk {

// The appearance a system names as the closest match among its standard light and dark ones.
enum class SystemAppearance { Light, Dark, Unmatched };

// Dark exactly when the match is the dark appearance; anything else, no match included, is light.
Theme theme_from_system_appearance(SystemAppearance best_match);

}  // namespace nesk
