#include "shell/gtk/drag_interception.hpp"
#include "shell/gtk/guarded_callback.hpp"

#include <string>

namespace nesk::gtk {

namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

}  // namespace

DragInterception::DragInterception(GtkWidget* view, std::function<void(DragEvent)> report)
    : view_(view), report_(std::move(report)) {
    // Handlers connected here run before the engine's class handlers; each one ends the
    // emission, so no drag reaches the page's own drag-and-drop handling.
    handlers_.push_back(
        g_signal_connect(view_, "drag-motion", G_CALLBACK(guarded<&DragInterception::on_motion>), this));
    handlers_.push_back(g_signal_connect(view_, "drag-drop", G_CALLBACK(guarded<&DragInterception::on_drop>), this));
    handlers_.push_back(g_signal_connect(view_, "drag-leave", G_CALLBACK(guarded<&DragInterception::on_leave>), this));
    handlers_.push_back(
        g_signal_connect(view_, "drag-data-received", G_CALLBACK(guarded<&DragInterception::on_data>), this));
}

DragInterception::~DragInterception() {
    for (gulong id : handlers_) g_signal_handler_disconnect(view_, id);
    if (leave_source_ != 0) g_source_remove(leave_source_);
}

bool DragInterception::request_paths(GdkDragContext* context, guint time) {
    GList* targets = gdk_drag_context_list_targets(context);
    if (g_list_find(targets, uri_list_atom()) == nullptr) return false;
    gtk_drag_get_data(view_, context, uri_list_atom(), time);
    return true;
}

gboolean DragInterception::on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* self = static_cast<DragInterception*>(data);
    self->position_ = drag_position(x, y);
    if (!self->inside_) {
        self->inside_ = true;
        // Entered is reported once the file list has arrived. A source in this process hands
        // the list over inside the request, so what is awaited is set before asking.
        self->waiting_ = Waiting::EnterPaths;
        if (!self->request_paths(context, time)) {
            self->waiting_ = Waiting::Nothing;
            self->report_(drag_enter({}, self->position_));
        }
    } else if (self->waiting_ == Waiting::Nothing) {
        self->report_(drag_over(self->position_));
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

gboolean DragInterception::on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* self = static_cast<DragInterception*>(data);
    // The toolkit sends a leave just before every drop; that one is not a real leave.
    if (self->leave_source_ != 0) {
        g_source_remove(self->leave_source_);
        self->leave_source_ = 0;
    }
    self->position_ = drag_position(x, y);
    self->inside_ = false;
    self->waiting_ = Waiting::DropPaths;
    if (!self->request_paths(context, time)) {
        self->waiting_ = Waiting::Nothing;
        self->report_(drag_drop({}, self->position_));
        gtk_drag_finish(context, TRUE, FALSE, time);
    }
    return TRUE;
}

void DragInterception::on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
    auto* self = static_cast<DragInterception*>(data);
    g_signal_stop_emission_by_name(widget, "drag-leave");
    if (!self->inside_ || self->leave_source_ != 0) return;
    self->leave_source_ =
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, guarded<&DragInterception::deliver_leave>, self, nullptr);
}

gboolean DragInterception::deliver_leave(gpointer data) {
    auto* self = static_cast<DragInterception*>(data);
    self->leave_source_ = 0;
    self->inside_ = false;
    if (self->waiting_ == Waiting::EnterPaths) self->waiting_ = Waiting::Nothing;
    self->report_(drag_leave());
    return G_SOURCE_REMOVE;
}

void DragInterception::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                               guint, guint time, gpointer data) {
    auto* self = static_cast<DragInterception*>(data);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    const guchar* bytes = gtk_selection_data_get_data(selection);
    const gint length = gtk_selection_data_get_length(selection);
    if (bytes != nullptr && length > 0) {
        paths = paths_from_uri_list(
            std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
    }
    const Waiting waiting = self->waiting_;
    self->waiting_ = Waiting::Nothing;
    if (waiting == Waiting::EnterPaths) {
        self->report_(drag_enter(std::move(paths), self->position_));
    } else if (waiting == Waiting::DropPaths) {
        self->report_(drag_drop(std::move(paths), self->position_));
        gtk_drag_finish(context, TRUE, FALSE, time);
    }
}

}  // namespace nesk::gtk
