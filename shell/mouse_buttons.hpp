// The back and forward mouse buttons: a DOM MouseEvent dispatched in the page, then history
// navigation after a release the page did not cancel.
#pragma once

#include <cstdint>
#include <string>

namespace nesk {

enum class HistoryButton : int { Back = 3, Forward = 4 };

struct HistoryButtonEvent {
    HistoryButton button = HistoryButton::Back;
    bool release = false;      // "mouseup"; otherwise a press, "mousedown"
    std::uint32_t buttons = 0;  // the pressed-buttons mask at that moment
    double x = 0;               // view points, origin top-left
    double y = 0;
    std::int64_t click_count = 1;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool meta = false;
};

// Pressed-buttons mask bits: one per button number (0 left, 1 right, 2 middle, 3 back,
// 4 forward).
inline constexpr std::uint32_t pressed_button_bit(int button_number) { return 1u << button_number; }

// Script that dispatches the event at document.elementFromPoint(x, y) and, for a release that
// was not cancelled, calls history.back() or history.forward(). Coordinates are cut to
// unsigned integers.
std::string history_button_script(const HistoryButtonEvent& event);

}  // namespace nesk
