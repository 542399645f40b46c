#include "shell/app/window_events.hpp"

#include <boost/json/object.hpp>

namespace nesk {
namespace {

boost::json::object size_object(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace

const char* theme_name(Theme theme) { return theme == Theme::Dark ? "dark" : "light"; }

PageEvent page_event_for(const WindowEvent& event, const std::string& window_label) {
    using namespace window_event;
    PageEvent out;
    out.window_label = window_label;
    std::visit(
        overloaded{
            [&](const Resized& e) {
                out.name = "shell://resize";
                out.payload = size_object(e.size);
            },
            [&](const Moved& e) {
                out.name = "shell://move";
                out.payload = boost::json::object{{"x", e.position.x}, {"y", e.position.y}};
            },
            [&](const CloseRequested&) { out.name = "shell://close-requested"; },
            [&](const Destroyed&) { out.name = "shell://destroyed"; },
            [&](const Focused& e) { out.name = e.focused ? "shell://focus" : "shell://blur"; },
            [&](const ScaleFactorChanged& e) {
                out.name = "shell://scale-change";
                out.payload = boost::json::object{{"scaleFactor", e.scale_factor}, {"size", size_object(e.size)}};
            },
            [&](const ThemeChanged& e) {
                out.name = "shell://theme-changed";
                out.payload = theme_name(e.theme);
            },
        },
        event);
    return out;
}

}  // namespace nesk
