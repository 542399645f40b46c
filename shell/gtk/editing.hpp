// The engine's editing command behind each editing item of the menu.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app/menu_model.hpp"

namespace nesk::gtk {

// Null for a kind that is no editing command.
inline const char* editing_command(MenuItemKind kind) {
    switch (kind) {
        case MenuItemKind::Undo: return WEBKIT_EDITING_COMMAND_UNDO;
        case MenuItemKind::Redo: return WEBKIT_EDITING_COMMAND_REDO;
        case MenuItemKind::Cut: return WEBKIT_EDITING_COMMAND_CUT;
        case MenuItemKind::Copy: return WEBKIT_EDITING_COMMAND_COPY;
        case MenuItemKind::Paste: return WEBKIT_EDITING_COMMAND_PASTE;
        case MenuItemKind::SelectAll: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
        default: return nullptr;
    }
}

}  // namespace nesk::gtk
