#include "shell/linux/desktop_theme.hpp"

#include "base/ascii.hpp"

namespace nesk {
namespace {

bool ends_with_dark_variant(std::string_view theme_name) {
    const std::string name = ascii_lower(theme_name);
    for (std::string_view suffix : {"-dark", ":dark"})
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

}  // namespace

Theme theme_from_desktop(const DesktopAppearance& appearance) {
    if (appearance.portal_color_scheme == 1u) return Theme::Dark;
    if (appearance.portal_color_scheme == 2u) return Theme::Light;
    if (appearance.gtk_prefers_dark || ends_with_dark_variant(appearance.gtk_theme_name)) return Theme::Dark;
    return Theme::Light;
}

DesktopThemeTracker::Step DesktopThemeTracker::portal_changed(std::optional<std::uint32_t> color_scheme) {
    desktop_.portal_color_scheme = color_scheme;
    return step();
}

DesktopThemeTracker::Step DesktopThemeTracker::toolkit_changed(bool prefers_dark, std::string theme_name) {
    // While this program holds the preference, the setting's value is its own; only the theme
    // name still speaks for the desktop.
    if (!written_) desktop_.gtk_prefers_dark = prefers_dark;
    desktop_.gtk_theme_name = std::move(theme_name);
    return step();
}

DesktopThemeTracker::Step DesktopThemeTracker::step() {
    Step out{theme_from_desktop(desktop_), std::nullopt};
    const bool portal_decides = desktop_.portal_color_scheme == 1u || desktop_.portal_color_scheme == 2u;
    if (portal_decides) {
        const bool dark = out.theme == Theme::Dark;
        if (written_ != dark) out.set_toolkit_prefers_dark = dark;
        written_ = dark;
    } else if (written_) {
        if (*written_ != desktop_.gtk_prefers_dark) out.set_toolkit_prefers_dark = desktop_.gtk_prefers_dark;
        written_.reset();
    }
    return out;
}

}  // namespace nesk
