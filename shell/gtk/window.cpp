#include "shell/gtk/window.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "shell/app/fatal.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {
namespace {

int px(double points) { return static_cast<int>(std::lround(points)); }

// The header bar's buttons, in the desktop's usual order: what the window allows and no more.
std::string decoration_layout(const WindowAttributes& a) {
    std::string buttons;
    auto add = [&](const char* name) {
        if (!buttons.empty()) buttons += ',';
        buttons += name;
    };
    if (a.minimizable) add("minimize");
    if (a.maximizable && a.resizable) add("maximize");
    if (a.closable) add("close");
    return ":" + buttons;
}

}  // namespace

Window::Window(GtkApplication* app, const WindowAttributes& attributes, EventLoop& loop, GdkPixbuf* icon)
    : attributes_(attributes), loop_(loop) {
    if (!on_main_thread()) fatal("Windows can only be created on the main thread");
    GtkWidget* widget = app ? gtk_application_window_new(app) : gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget) throw std::runtime_error("Couldn't create the GTK window");
    window_ = GTK_WINDOW(widget);
    id_ = WindowId{reinterpret_cast<std::uintptr_t>(window_)};

    // The window title is fixed; the page's document title never reaches it.
    gtk_window_set_title(window_, attributes_.title.c_str());
    if (attributes_.decorations) {
        header_ = GTK_HEADER_BAR(gtk_header_bar_new());
        gtk_header_bar_set_title(header_, attributes_.title.c_str());
        gtk_header_bar_set_show_close_button(header_, TRUE);
        gtk_header_bar_set_decoration_layout(header_, decoration_layout(attributes_).c_str());
        gtk_widget_show(GTK_WIDGET(header_));
        gtk_window_set_titlebar(window_, GTK_WIDGET(header_));
    } else {
        gtk_window_set_decorated(window_, FALSE);
    }

    frame_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(frame_));
    gtk_widget_show(GTK_WIDGET(frame_));
    content_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    gtk_box_pack_end(frame_, GTK_WIDGET(content_), TRUE, TRUE, 0);
    gtk_widget_show(GTK_WIDGET(content_));

    // The minimum is the content's own size request: the window's minimum is then the
    // content's plus the bars, and nothing else holds the content wider or taller.
    gtk_window_set_default_size(window_, px(attributes_.content_size.width), px(attributes_.content_size.height));
    if (attributes_.min_size)
        gtk_widget_set_size_request(GTK_WIDGET(content_), px(attributes_.min_size->width),
                                    px(attributes_.min_size->height));
    if (attributes_.max_size) {
        GdkGeometry geometry{};
        geometry.max_width = px(std::min(attributes_.max_size->width, 1e7));
        geometry.max_height = px(std::min(attributes_.max_size->height, 1e7));
        gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MAX_SIZE);
    }
    switch (initial_placement(attributes_)) {
        case InitialPlacement::AtPosition:
            gtk_window_move(window_, px(attributes_.position->x), px(attributes_.position->y));
            break;
        case InitialPlacement::Centered: gtk_window_set_position(window_, GTK_WIN_POS_CENTER); break;
    }

    gtk_window_set_resizable(window_, attributes_.resizable);
    gtk_window_set_deletable(window_, attributes_.closable);
    gtk_window_set_accept_focus(window_, attributes_.focusable);
    gtk_window_set_focus_on_map(window_, attributes_.focus && attributes_.focusable);
    if (attributes_.level == kFloatingWindowLevel) gtk_window_set_keep_above(window_, TRUE);
    if (attributes_.level == kBelowNormalWindowLevel) gtk_window_set_keep_below(window_, TRUE);
    if (attributes_.visible_on_all_workspaces) gtk_window_stick(window_);
    if (icon) gtk_window_set_icon(window_, icon);

    g_signal_connect(window_, "delete-event", G_CALLBACK(guarded<&on_delete>), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(guarded<&on_destroy>), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(guarded<&on_configure>), this);
    g_signal_connect(content_, "size-allocate", G_CALLBACK(guarded<&on_content_allocate>), this);
    g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(guarded<&on_scale_factor>), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(guarded<&on_active>), this);
}

Window::~Window() {
    if (destroyed_) return;
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
}

WindowRecord Window::record(Theme theme) const {
    WindowRecord r;
    r.label = attributes_.label;
    r.focusable = attributes_.focusable;
    r.scale_factor = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    r.inner_size = to_physical(attributes_.content_size, r.scale_factor);
    r.theme = theme;
    r.follows_system_theme = !attributes_.theme;
    return r;
}

void Window::show() {
    if (!attributes_.visible) return;
    // The default size is the content's: the bars above it come on top.
    gtk_window_set_default_size(window_, px(attributes_.content_size.width),
                                px(attributes_.content_size.height) + chrome_height());
    if (attributes_.maximized) gtk_window_maximize(window_);
    if (attributes_.fullscreen) gtk_window_fullscreen(window_);
    if (attributes_.focus)
        gtk_window_present(window_);
    else
        gtk_widget_show(GTK_WIDGET(window_));
}

void Window::present() {
    if (!destroyed_) gtk_window_present(window_);
}

bool Window::visible() const { return !destroyed_ && gtk_widget_get_visible(GTK_WIDGET(window_)); }

void Window::close() {
    if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void Window::set_inner_size(LogicalSize size) {
    if (!destroyed_) gtk_window_resize(window_, px(size.width), px(size.height) + chrome_height());
}

int Window::chrome_height() const {
    int height = 0;
    const GlibPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(frame_)));
    for (GList* c = children.get(); c; c = c->next) {
        GtkWidget* child = GTK_WIDGET(c->data);
        if (child == GTK_WIDGET(content_) || !gtk_widget_get_visible(child)) continue;
        int natural = 0;
        gtk_widget_get_preferred_height(child, nullptr, &natural);
        height += natural;
    }
    return height;
}

void Window::set_content(GtkWidget* widget) {
    gtk_box_pack_start(content_, widget, TRUE, TRUE, 0);
    gtk_widget_show(widget);
}

void Window::minimize() {
    if (!destroyed_) gtk_window_iconify(window_);
}

void Window::toggle_maximized() {
    if (destroyed_ || !attributes_.resizable) return;
    if (gtk_window_is_maximized(window_))
        gtk_window_unmaximize(window_);
    else if (attributes_.maximizable)
        gtk_window_maximize(window_);
}

void Window::toggle_fullscreen() {
    if (destroyed_) return;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
    if (native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN))
        gtk_window_unfullscreen(window_);
    else
        gtk_window_fullscreen(window_);
}

LogicalSize Window::content_size() const {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(content_), &a);
    return {static_cast<double>(a.width), static_cast<double>(a.height)};
}

gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    // The core decides whether the window closes; it never closes by itself.
    w->loop_.window_close_requested(w->id_);
    return TRUE;
}

void Window::on_destroy(GtkWidget*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->destroyed_ = true;
    w->loop_.window_destroyed(w->id_);
}

gboolean Window::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    gint x = 0, y = 0;
    gtk_window_get_position(w->window_, &x, &y);
    w->loop_.window_moved(w->id_, {static_cast<double>(x), static_cast<double>(y)});
    return FALSE;
}

void Window::on_content_allocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->loop_.window_resized(w->id_, {static_cast<double>(allocation->width), static_cast<double>(allocation->height)});
}

void Window::on_scale_factor(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->loop_.window_scale_changed(w->id_, gtk_widget_get_scale_factor(GTK_WIDGET(w->window_)), w->content_size());
}

void Window::on_active(GObject*, GParamSpec*, gpointer self) {
    auto* w = static_cast<Window*>(self);
    w->loop_.window_focus_changed(w->id_, gtk_window_is_active(w->window_));
}

}  // namespace nesk::gtk
