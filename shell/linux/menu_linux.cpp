#include "shell/linux/menu_linux.hpp"

#include "base/ascii.hpp"

namespace nesk {

bool shown_on_linux(MenuItemKind kind) {
    return kind != MenuItemKind::Services && kind != MenuItemKind::Hide && kind != MenuItemKind::HideOthers;
}

std::vector<const MenuItem*> linux_children(const MenuItem& menu) {
    std::vector<const MenuItem*> shown;
    for (const auto& child : menu.children) {
        if (!shown_on_linux(child.kind)) continue;
        if (child.kind == MenuItemKind::Submenu && linux_children(child).empty()) continue;
        const bool separator = child.kind == MenuItemKind::Separator;
        if (separator && (shown.empty() || shown.back()->kind == MenuItemKind::Separator)) continue;
        shown.push_back(&child);
    }
    if (!shown.empty() && shown.back()->kind == MenuItemKind::Separator) shown.pop_back();
    return shown;
}

std::optional<LinuxAccelerator> linux_accelerator(const MenuItem& item) {
    if (item.kind == MenuItemKind::FullScreen) return LinuxAccelerator{.function_key = 11};
    const std::optional<KeyEquivalent>& key = item.key;
    if (!key || key->key == 0) return std::nullopt;
    LinuxAccelerator a;
    a.key = ascii_lower(key->key);
    a.control = (key->modifier_mask & (menu_modifier::command | menu_modifier::control)) != 0;
    a.shift = (key->modifier_mask & menu_modifier::shift) != 0;
    a.alt = (key->modifier_mask & menu_modifier::option) != 0;
    return a;
}

const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& pressed) {
    LinuxAccelerator wanted = pressed;
    wanted.key = ascii_lower(wanted.key);
    for (const auto& child : menu.children) {
        if (!shown_on_linux(child.kind)) continue;
        if (child.kind == MenuItemKind::Submenu) {
            if (const MenuItem* hit = find_linux_shortcut(child, wanted)) return hit;
            continue;
        }
        if (child.enabled && linux_accelerator(child) == wanted) return &child;
    }
    return nullptr;
}

const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& active,
                                    std::span<const LinuxAccelerator> other_layouts) {
    if (const MenuItem* hit = find_linux_shortcut(menu, active)) return hit;
    for (const LinuxAccelerator& pressed : other_layouts)
        if (const MenuItem* hit = find_linux_shortcut(menu, pressed)) return hit;
    return nullptr;
}

}  // namespace nesk
