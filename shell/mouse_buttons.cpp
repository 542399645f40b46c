#include "shell/mouse_buttons.hpp"

#include <cmath>
#include <limits>

#include "shell/script_sources.hpp"

namespace nesk {

namespace {

std::uint32_t unsigned_points(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::vector<ScriptValue> history_button_values(const HistoryButtonEvent& e) {
    const char* navigation = "";
    if (e.release) navigation = e.button == HistoryButton::Back ? "back" : "forward";
    return {
        {"x", std::to_string(unsigned_points(e.x))},
        {"y", std::to_string(unsigned_points(e.y))},
        {"type", e.release ? "mouseup" : "mousedown"},
        {"button", std::to_string(static_cast<int>(e.button))},
        {"buttons", std::to_string(e.buttons)},
        {"detail", std::to_string(e.click_count)},
        {"ctrl", js_bool(e.ctrl)},
        {"alt", js_bool(e.alt)},
        {"shift", js_bool(e.shift)},
        {"meta", js_bool(e.meta)},
        {"navigation", navigation},
    };
}

std::string history_button_script(const HistoryButtonEvent& e) {
    return render_script(scripts::history_button, history_button_values(e));
}

std::int64_t HistoryButtonClicks::press(HistoryButton button, std::uint32_t time_ms, std::uint32_t double_click_ms) {
    // Unsigned difference: still right when the clock wrapped between the two presses.
    const bool repeat = last_button_ == button && time_ms - last_press_ms_ <= double_click_ms;
    click_count_ = repeat ? click_count_ + 1 : 1;
    last_button_ = button;
    last_press_ms_ = time_ms;
    held_ |= pressed_button_bit(static_cast<int>(button));
    return click_count_;
}

std::int64_t HistoryButtonClicks::release(HistoryButton button) {
    held_ &= ~pressed_button_bit(static_cast<int>(button));
    return click_count_;
}

}  // namespace nesk
