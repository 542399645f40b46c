// How the default menu reads on Linux desktops: which items exist there and which keys they use.
#pragma once

#include "shell/app/menu_model.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace nesk {

// Services, Hide and Hide Others are macOS application services with no Linux counterpart.
bool shown_on_linux(MenuItemKind kind);

// The children of `menu` that the Linux bar shows, in order: items without a Linux meaning
// left out, submenus left with nothing to show (Help, whose search field is macOS's own)
// left out, and the separators that would then be doubled, leading or trailing dropped.
std::vector<const MenuItem*> linux_children(const MenuItem& menu);

// A shortcut as Linux toolkits name it: Command and Control both become Control; a function
// key (F1 = 1 …) stands instead of a character.
struct LinuxAccelerator {
    char key = 0;  // lower case; 0 with a function key
    bool control = false;
    bool shift = false;
    bool alt = false;
    std::uint8_t function_key = 0;
    bool operator==(const LinuxAccelerator&) const = default;
};

// The item's shortcut on Linux. Toggle Full Screen is F11 there: ⌃⌘F has no Linux meaning and
// Ctrl+F is the usual Find key that a page's search box wants.
std::optional<LinuxAccelerator> linux_accelerator(const MenuItem& item);

// The item whose Linux shortcut is this key press, searched depth first in bar order;
// null when none. `key` is compared in lower case. Items hidden on Linux never match.
const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& pressed);

// The same, whatever the keyboard layout: the key as the active layout reads it wins; failing
// that, the same physical key as each other layout of the keyboard reads it, in layout order
// (so Ctrl + the key where Q sits quits on a Cyrillic, Greek, Hebrew or Arabic layout too).
const MenuItem* find_linux_shortcut(const MenuItem& menu, const LinuxAccelerator& active,
                                    std::span<const LinuxAccelerator> other_layouts);

}  // namespace nesk
