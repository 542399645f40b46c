// Light or dark, read from what a Linux desktop says about its appearance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/window_spec.hpp"

namespace nesk {

struct DesktopAppearance {
    // The settings portal's "org.freedesktop.appearance" "color-scheme": 0 no preference,
    // 1 prefer dark, 2 prefer light; absent without a portal.
    std::optional<std::uint32_t> portal_color_scheme;
    bool gtk_prefers_dark = false;  // "gtk-application-prefer-dark-theme"
    std::string gtk_theme_name;     // "gtk-theme-name", e.g. "Adwaita-dark"
};

// The portal's explicit preference wins; without one, a dark GTK theme means dark.
Theme theme_from_desktop(const DesktopAppearance& appearance);

}  // namespace nesk
