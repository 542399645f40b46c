// How keyboard and mouse events read on a desktop whose events carry the macOS modifier-flag bits
// (the menu_modifier values) and numbered mouse buttons: which modifier keys were down, where a
// Command key-up goes, and which mouse buttons move through history.
#pragma once

#include <cstdint>
#include <optional>

#include "shell/policy/mouse_buttons.hpp"

namespace nesk {

struct ModifierKeys {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
    bool operator==(const ModifierKeys&) const = default;
};

ModifierKeys modifier_keys(std::uint64_t modifier_flags);

enum class InputEventKind { KeyDown, KeyUp, Other };

// A key-up with Command held goes straight to the key window: the system's own dispatch keeps
// those from the window, and the page must see every key-up that matches a key-down it saw.
bool goes_straight_to_key_window(InputEventKind kind, std::uint64_t modifier_flags);

// The history button a mouse button number stands for (3 back, 4 forward); none for the others,
// which keep the engine's ordinary handling.
std::optional<HistoryButton> history_button_for(std::int64_t button_number);

// The history-button event of a press or release, with the modifier keys of `modifier_flags`.
HistoryButtonEvent history_button_event(HistoryButton button, bool release, std::uint32_t pressed_buttons, double x,
                                        double y, std::int64_t click_count, std::uint64_t modifier_flags);

}  // namespace nesk
