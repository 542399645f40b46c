#include "shell/menu_linux.hpp"

#include <cctype>

namespace nesk {

bool shown_on_linux(MenuItemKind kind) {
    return kind != MenuItemKind::Services && kind != MenuItemKind::Hide && kind != MenuItemKind::HideOthers;
}

std::vector<const MenuItem*> linux_children(const MenuItem& menu) {
    std::vector<const MenuItem*> shown;
    for (const auto& child : menu.children) {
        if (!shown_on_linux(child.kind)) continue;
        const bool separator = child.kind == MenuItemKind::Separator;
        if (separator && (shown.empty() || shown.back()->kind == MenuItemKind::Separator)) continue;
        shown.push_back(&child);
    }
    if (!shown.empty() && shown.back()->kind == MenuItemKind::Separator) shown.pop_back();
    return shown;
}

std::optional<LinuxAccelerator> linux_accelerator(const std::optional<KeyEquivalent>& key) {
    if (!key || key->key == 0) return std::nullopt;
    LinuxAccelerator a;
    a.key = static_cast<char>(std::tolower(static_cast<unsigned char>(key->key)));
    a.control = (key->modifier_mask & (menu_modifier::command | menu_modifier::control)) != 0;
    a.shift = (key->modifier_mask & menu_modifier::shift) != 0;
    a.alt = (key->modifier_mask & menu_modifier::option) != 0;
    return a;
}

const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& pressed) {
    LinuxAccelerator wanted = pressed;
    wanted.key = static_cast<char>(std::tolower(static_cast<unsigned char>(wanted.key)));
    for (const auto& child : menu.children) {
        if (!shown_on_linux(child.kind)) continue;
        if (child.kind == MenuItemKind::Submenu) {
            if (const MenuItem* hit = find_linux_shortcut(child, wanted)) return hit;
            continue;
        }
        if (child.enabled && linux_accelerator(child.key) == wanted) return &child;
    }
    return nullptr;
}

}  // namespace nesk
