// How the default menu reads on Linux desktops: which items exist there and which keys they use.
#pragma once

#include "shell/menu_model.hpp"

#include <optional>
#include <vector>

namespace nesk {

// Services, Hide and Hide Others are macOS application services with no Linux counterpart.
bool shown_on_linux(MenuItemKind kind);

// The children of `menu` that the Linux bar shows, in order: items without a Linux meaning
// left out, and the separators that would then be doubled, leading or trailing dropped.
std::vector<const MenuItem*> linux_children(const MenuItem& menu);

// A shortcut as Linux toolkits name it: Command and Control both become Control.
struct LinuxAccelerator {
    char key = 0;  // lower case
    bool control = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const LinuxAccelerator&) const = default;
};

std::optional<LinuxAccelerator> linux_accelerator(const std::optional<KeyEquivalent>& key);

// The item whose Linux shortcut is this key press, searched depth first in bar order;
// null when none. `key` is compared in lower case. Items hidden on Linux never match.
const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& pressed);

}  // namespace nesk
