#include "shell/desktop_theme.hpp"

#include <algorithm>
#include <cctype>

namespace nesk {
namespace {

bool ends_with_dark_variant(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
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

}  // namespace nesk
