#include "shell/gtk/application_web_view.hpp"

#include <webkit2/webkit2.h>

#include <stdexcept>
#include <string>

#include "bridge/page_scripts.hpp"

namespace nesk::gtk {
namespace {

// A bare web view that loads the window's address; the full host with schemes, scripts and
// policies replaces it.
class PlainWebView final : public WindowWebView {
public:
    explicit PlainWebView(GtkWidget* view) : view_(WEBKIT_WEB_VIEW(view)) { g_object_ref(view_); }
    ~PlainWebView() override { g_object_unref(view_); }

    GtkWidget* widget() const override { return GTK_WIDGET(view_); }
    void evaluate_script(std::string script) override {
        webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    }
    void reload() override { webkit_web_view_reload(view_); }
    std::optional<std::string> current_url() const override {
        const gchar* uri = webkit_web_view_get_uri(view_);
        if (!uri) return std::nullopt;
        return std::string(uri);
    }

private:
    WebKitWebView* view_;
};

}  // namespace

std::string_view window_web_view_ipc_forward() { return bridge::kWebKitIpcForward; }

std::unique_ptr<WindowWebView> create_window_web_view(GtkWindow*, GtkBox* content, const WindowSpec& spec,
                                                      WebViewHooks, EventLoop&, PageEventSink, std::string_view,
                                                      std::string_view) {
    GtkWidget* view = webkit_web_view_new();
    if (!view) throw std::runtime_error("Couldn't create the web view");
    gtk_box_pack_start(content, view, TRUE, TRUE, 0);
    gtk_widget_show(view);
    auto host = std::make_unique<PlainWebView>(view);
    if (spec.url.kind == WindowUrl::Kind::External) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), spec.url.text.c_str());
    gtk_widget_grab_focus(view);
    return host;
}

}  // namespace nesk::gtk
