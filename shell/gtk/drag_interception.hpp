// Consumes every drag over a web view before the engine sees it and reports it as drag events.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "shell/app/web_view_controller.hpp"

namespace nesk::gtk {

class DragInterception {
public:
    // `report` runs inside the drag callbacks: it should hand the event on and return.
    DragInterception(GtkWidget* view, std::function<void(DragEvent)> report);
    ~DragInterception();
    DragInterception(const DragInterception&) = delete;
    DragInterception& operator=(const DragInterception&) = delete;

private:
    enum class Waiting { Nothing, EnterPaths, DropPaths };

    static gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
    static void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info, guint time,
                        gpointer self);
    static gboolean deliver_leave(gpointer self);

    // Asks the source for its file list; false when it offers none.
    bool request_paths(GdkDragContext* context, guint time);

    GtkWidget* view_;
    std::function<void(DragEvent)> report_;
    std::vector<gulong> handlers_;
    bool inside_ = false;
    Waiting waiting_ = Waiting::Nothing;
    DragPosition position_;
    guint leave_source_ = 0;
};

}  // namespace nesk::gtk
