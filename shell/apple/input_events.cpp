#include "shell/apple/input_events.hpp"

#include "shell/app/menu_model.hpp"

namespace nesk {

ModifierKeys modifier_keys(std::uint64_t flags) {
    return {(flags & menu_modifier::shift) != 0, (flags & menu_modifier::control) != 0,
            (flags & menu_modifier::option) != 0, (flags & menu_modifier::command) != 0};
}

bool goes_straight_to_key_window(InputEventKind kind, std::uint64_t modifier_flags) {
    return kind == InputEventKind::KeyUp && modifier_keys(modifier_flags).command;
}

std::optional<HistoryButton> history_button_for(std::int64_t button_number) {
    if (button_number == static_cast<int>(HistoryButton::Back)) return HistoryButton::Back;
    if (button_number == static_cast<int>(HistoryButton::Forward)) return HistoryButton::Forward;
    return std::nullopt;
}

HistoryButtonEvent history_button_event(HistoryButton button, bool release, std::uint32_t pressed_buttons, double x,
                                        double y, std::int64_t click_count, std::uint64_t modifier_flags) {
    const ModifierKeys keys = modifier_keys(modifier_flags);
    HistoryButtonEvent e;
    e.button = button;
    e.release = release;
    e.buttons = pressed_buttons;
    e.x = x;
    e.y = y;
    e.click_count = click_count;
    e.ctrl = keys.control;
    e.alt = keys.option;
    e.shift = keys.shift;
    e.meta = keys.command;
    return e;
}

}  // namespace nesk
