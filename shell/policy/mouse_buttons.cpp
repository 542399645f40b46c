#include "shell/policy/mouse_buttons.hpp"

#include <cmath>
#include <limits>

#include "base/script_template.hpp"
#include "shell/scripts/script_sources.hpp"

namespace nesk {

namespace {

std::uint32_t unsigned_points(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::string history_button_script(const HistoryButtonEvent& e) {
    static const ScriptTemplate script(scripts::history_button);
    std::string_view navigation;
    if (e.release) navigation = e.button == HistoryButton::Back ? "back" : "forward";
    const std::string x = std::to_string(unsigned_points(e.x));
    const std::string y = std::to_string(unsigned_points(e.y));
    const std::string button = std::to_string(static_cast<int>(e.button));
    const std::string buttons = std::to_string(e.buttons);
    const std::string detail = std::to_string(e.click_count);
    return script.render({
        {"x", x},
        {"y", y},
        {"type", e.release ? "mouseup" : "mousedown"},
        {"button", button},
        {"buttons", buttons},
        {"detail", detail},
        {"ctrl", js_bool(e.ctrl)},
        {"alt", js_bool(e.alt)},
        {"shift", js_bool(e.shift)},
        {"meta", js_bool(e.meta)},
        {"navigation", navigation},
    });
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
