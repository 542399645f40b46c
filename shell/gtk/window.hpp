// The native GTK window of one WindowSpec: a header bar in place of the overlay title bar, a
// conventional menu bar under it, a content box for the web view, and the window's changes
// reported to the event loop. Sizes and limits are the content's, so the page gets exactly the
// size asked for and can shrink to its minimum whatever the bars above it need.
#pragma once

#include <gtk/gtk.h>

#include "shell/app/event_loop.hpp"
#include "shell/app/window_attributes.hpp"

namespace nesk::gtk {

class Window final : public NativeWindow {
public:
    // Builds the window (of `app` when given); it is shown by show(). Main thread only. Throws
    // std::runtime_error.
    Window(GtkApplication* app, const WindowAttributes& attributes, EventLoop& loop, GdkPixbuf* icon);
    // Destroys the native window if it is still there, without reporting it.
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId id() const { return id_; }
    GtkWindow* gtk_window() const { return window_; }
    GtkHeaderBar* header_bar() const { return header_; }
    // Where the web view goes; it fills the window below the menu bar.
    GtkBox* content() const { return content_; }
    void set_content(GtkWidget* widget);
    // Where the menu bar goes: above the content, never beside the title, whose own minimum
    // would otherwise hold the content wider than its limit.
    GtkWidget* menu_container() const { return GTK_WIDGET(frame_); }

    // The record the window enters the window store with.
    WindowRecord record(Theme theme) const;

    // Shows the window as the attributes ask (visible, focused, maximized, full screen).
    void show();
    void present();
    bool visible() const;
    // Destroys the native window; the event loop hears of it as destroyed.
    void close() override;
    void set_inner_size(LogicalSize size) override;
    void minimize();
    void toggle_maximized();
    void toggle_fullscreen();

private:
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
    static void on_content_allocate(GtkWidget*, GdkRectangle*, gpointer self);
    static void on_scale_factor(GObject*, GParamSpec*, gpointer self);
    static void on_active(GObject*, GParamSpec*, gpointer self);

    LogicalSize content_size() const;
    // The height of what the window shows above the content (the menu bar).
    int chrome_height() const;

    WindowAttributes attributes_;
    EventLoop& loop_;
    GtkWindow* window_ = nullptr;
    GtkHeaderBar* header_ = nullptr;
    GtkBox* frame_ = nullptr;  // the menu bar, then the content
    GtkBox* content_ = nullptr;
    WindowId id_;
    bool destroyed_ = false;
};

}  // namespace nesk::gtk
