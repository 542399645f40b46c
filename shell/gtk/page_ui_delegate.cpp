#include "shell/gtk/page_ui_delegate.hpp"

#include <vector>

#include "shell/gtk/glib_ptr.hpp"
#include "shell/linux/engine_ui.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {
namespace {

// The chooser's list of file names and the names in it.
void free_file_names(GSList* names) { g_slist_free_full(names, g_free); }

}  // namespace

PageUiDelegate::PageUiDelegate(GtkWindow* window, WebKitWebView* view, const WebViewController& controller)
    : window_(window), controller_(controller) {
    signals_.connect(view, "create", G_CALLBACK(guarded<&PageUiDelegate::on_create>), this);
    signals_.connect(view, "script-dialog", G_CALLBACK(guarded<&PageUiDelegate::on_script_dialog>), this);
    signals_.connect(view, "run-file-chooser", G_CALLBACK(guarded<&PageUiDelegate::on_file_chooser>), this);
    signals_.connect(view, "permission-request", G_CALLBACK(guarded<&PageUiDelegate::on_permission_request>), this);
    signals_.connect(view, "print", G_CALLBACK(guarded<&PageUiDelegate::on_print>), this);
}

GtkWidget* PageUiDelegate::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean PageUiDelegate::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    ScriptDialogKind kind = ScriptDialogKind::Alert;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT: kind = ScriptDialogKind::Alert; break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: kind = ScriptDialogKind::Confirm; break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT: kind = ScriptDialogKind::Prompt; break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: kind = ScriptDialogKind::BeforeUnload; break;
    }
    ScriptDialogAnswer answer = answer_script_dialog(kind);
    if (kind == ScriptDialogKind::Confirm || kind == ScriptDialogKind::BeforeUnload) {
        webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed);
    } else if (kind == ScriptDialogKind::Prompt && answer.prompt_text) {
        webkit_script_dialog_prompt_set_text(dialog, answer.prompt_text->c_str());
    }
    return TRUE;
}

gboolean PageUiDelegate::on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
    auto* self = static_cast<PageUiDelegate*>(data);
    // The request stays alive across the dialog's own main loop.
    GlibPtr<WebKitFileChooserRequest> held(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)));
    GlibPtr<GtkFileChooserNative> chooser(
        gtk_file_chooser_native_new(nullptr, self->window_, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser.get()),
                                         webkit_file_chooser_request_get_select_multiple(request));
    // No filter: the page's accept attribute does not narrow what the user may pick.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) == GTK_RESPONSE_ACCEPT) {
        const GlibPtr<GSList, free_file_names> names(gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser.get())));
        std::vector<const gchar*> files;
        for (GSList* n = names.get(); n != nullptr; n = n->next) files.push_back(static_cast<const gchar*>(n->data));
        files.push_back(nullptr);
        webkit_file_chooser_request_select_files(request, files.data());
    } else {
        webkit_file_chooser_request_cancel(request);
    }
    return TRUE;
}

gboolean PageUiDelegate::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    auto* self = static_cast<PageUiDelegate*>(data);
    PermissionKind kind = PermissionKind::Other;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (!webkit_user_media_permission_is_for_display_device(media)) kind = PermissionKind::UserMedia;
    } else if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        kind = PermissionKind::Notification;
    }
    // The request names no origin; the page the main frame shows stands for it.
    if (self->controller_.grants(kind)) {
        webkit_permission_request_allow(request);
    } else {
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

gboolean PageUiDelegate::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return !kPrintsPages; }

}  // namespace nesk::gtk
