#include "shell/gtk/mouse_buttons.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {

namespace {

// X11 numbers of the back and forward mouse buttons.
constexpr guint kX11BackButton = 8;
constexpr guint kX11ForwardButton = 9;

}  // namespace

HistoryButtons::HistoryButtons(WebKitWebView* view, WebViewController& controller) : controller_(controller) {
    signals_.connect(view, "button-press-event", G_CALLBACK(guarded<&HistoryButtons::on_button>), this);
    signals_.connect(view, "button-release-event", G_CALLBACK(guarded<&HistoryButtons::on_button>), this);
}

gboolean HistoryButtons::on_button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    WebViewController& controller = static_cast<HistoryButtons*>(data)->controller_;
    HistoryButtonClicks& clicks = controller.history_clicks();
    if (event->button != kX11BackButton && event->button != kX11ForwardButton) return FALSE;
    // Double and triple presses arrive as extra events after the plain ones; the click count is
    // carried by the plain events instead.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;

    HistoryButtonEvent e;
    e.button = event->button == kX11BackButton ? HistoryButton::Back : HistoryButton::Forward;
    e.release = event->type == GDK_BUTTON_RELEASE;
    if (e.release) {
        e.click_count = clicks.release(e.button);
    } else {
        gint double_click_ms = 400;
        g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &double_click_ms, nullptr);
        e.click_count = clicks.press(e.button, event->time, static_cast<std::uint32_t>(double_click_ms));
    }
    std::uint32_t buttons = clicks.held();
    if (event->state & GDK_BUTTON1_MASK) buttons |= pressed_button_bit(0);
    if (event->state & GDK_BUTTON3_MASK) buttons |= pressed_button_bit(1);
    if (event->state & GDK_BUTTON2_MASK) buttons |= pressed_button_bit(2);
    e.buttons = buttons;
    e.x = event->x;
    e.y = event->y;
    e.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    e.alt = (event->state & GDK_MOD1_MASK) != 0;
    e.shift = (event->state & GDK_SHIFT_MASK) != 0;
    e.meta = (event->state & (GDK_SUPER_MASK | GDK_META_MASK)) != 0;
    controller.history_button(e);
    return TRUE;
}

}  // namespace nesk::gtk
