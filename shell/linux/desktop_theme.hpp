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

// Follows the desktop both ways. GTK themes do not read the portal's preference by themselves,
// so while the portal prefers dark or light the toolkit's own dark preference is set to match;
// the value written is this program's, never the desktop's, and is never read back as the
// desktop's: when the portal drops its preference the desktop's own value comes back.
class DesktopThemeTracker {
public:
    struct Step {
        Theme theme;
        // What to set the toolkit's "prefer dark" setting to now; absent: leave it.
        std::optional<bool> set_toolkit_prefers_dark;
    };

    // `desktop`: what the portal and the toolkit said at start, before this program wrote anything.
    explicit DesktopThemeTracker(DesktopAppearance desktop) : desktop_(std::move(desktop)) {}

    Step start() { return step(); }
    Step portal_changed(std::optional<std::uint32_t> color_scheme);
    // The toolkit's settings changed, other than by a value this tracker asked for.
    Step toolkit_changed(bool prefers_dark, std::string theme_name);

private:
    Step step();

    DesktopAppearance desktop_;
    std::optional<bool> written_;  // the toolkit preference this program set, while it holds
};

}  // namespace nesk
