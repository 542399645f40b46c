// The application badge as the macOS Dock shows it.
#pragma once

#include <optional>
#include <string>

#include "port/app_badge.hpp"

namespace nesk {

// The macOS Dock tile's badge label: the count in decimal, whole, as macOS applications write
// their counts (the Dock decides how a label is drawn); a dot for a mark; none for no badge.
std::optional<std::string> dock_badge_label(AppBadge badge);

}  // namespace nesk
