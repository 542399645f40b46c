#include "shell/mouse_buttons.hpp"

#include <cmath>
#include <limits>
#include <sstream>

namespace nesk {

namespace {

std::uint32_t unsigned_points(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

const char* js_bool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string history_button_script(const HistoryButtonEvent& e) {
    const std::uint32_t x = unsigned_points(e.x);
    const std::uint32_t y = unsigned_points(e.y);
    const int button = static_cast<int>(e.button);
    std::ostringstream s;
    s << "(function () {\n"
      << "  const x = " << x << ", y = " << y << ";\n"
      << "  const event = new MouseEvent('" << (e.release ? "mouseup" : "mousedown") << "', {\n"
      << "    button: " << button << ", buttons: " << e.buttons << ",\n"
      << "    clientX: x, clientY: y, screenX: window.screenX + x, screenY: window.screenY + y,\n"
      << "    detail: " << e.click_count << ",\n"
      << "    ctrlKey: " << js_bool(e.ctrl) << ", altKey: " << js_bool(e.alt) << ", shiftKey: " << js_bool(e.shift)
      << ", metaKey: " << js_bool(e.meta) << ",\n"
      << "    view: window, bubbles: true, cancelable: true, composed: true\n"
      << "  });\n"
      // These are read-only getters computed by the engine; the event carries the view point.
      << "  for (const name of ['x', 'y', 'layerX', 'layerY', 'pageX', 'pageY']) {\n"
      << "    Object.defineProperty(event, name, { value: name.endsWith('Y') || name === 'y' ? y : x });\n"
      << "  }\n"
      << "  event.cancelBubble = false;\n"
      << "  const target = document.elementFromPoint(x, y);\n"
      << "  const proceed = target ? target.dispatchEvent(event) : true;\n";
    if (e.release) {
        s << "  if (proceed && !event.defaultPrevented) window.history."
          << (e.button == HistoryButton::Back ? "back" : "forward") << "();\n";
    }
    s << "})();\n";
    return s.str();
}

}  // namespace nesk
