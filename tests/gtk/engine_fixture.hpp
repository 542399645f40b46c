// A real GTK window with a real web view in it: what the tests that drive the engine share.
#pragma once

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/app/event_loop.hpp"
#include "shell/gtk/web_view.hpp"

namespace nesk::gtk {

// report(name, value) POSTs the JSON value to ipc://localhost/report/name, which the fixture keeps.
inline constexpr const char* kReportJs = R"(<script>
function report(name, value) {
  return fetch('ipc://localhost/report/' + name, {method: 'POST', body: JSON.stringify(value),
                                                  headers: {'Content-Type': 'application/json'}});
}
</script>)";

// A packaged index.html, kept nowhere on disk.
inline WindowSpec packaged_page() {
    WindowSpec spec;
    spec.url = WindowUrl::packaged("index.html");
    spec.incognito = true;
    return spec;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest(int width, int height) : width_(width), height_(height) {}

    // Skips the test without a display; otherwise opens the window, not shown yet. A fixture that
    // adds to it returns at once when IsSkipped().
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
        window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_default_size(window_, width_, height_);
        loop_.launch_finished();
    }

    void TearDown() override {
        host_.reset();
        if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
    }

    // Builds the web view of window "main", which the caller places.
    void build_web_view(WebViewSetup hooks, const WindowSpec& spec = packaged_page(),
                        std::string_view web_origin = "shell://localhost/", PageEventSink page_events = {}) {
        if (!page_events) page_events = [](const PageEvent&) {};
        host_ = create_web_view(window_, spec, std::move(hooks), loop_, std::move(page_events), "main",
                                AppIdentity{.identifier = "chat.nesk-messenger.nesk"}, web_origin, false);
    }

    // Builds the web view as the window's whole content and shows the window.
    void show_web_view(WebViewSetup hooks, const WindowSpec& spec = packaged_page(),
                       std::string_view web_origin = "shell://localhost/", PageEventSink page_events = {}) {
        build_web_view(std::move(hooks), spec, web_origin, std::move(page_events));
        gtk_container_add(GTK_CONTAINER(window_), host_->widget());
        gtk_widget_show_all(GTK_WIDGET(window_));
    }

    // Keeps the body of a request to ipc://localhost/report/<name> under <name>; false, and
    // nothing kept, for any other request or an unreadable body.
    bool keep_report(const HttpRequest& request, const BodyRead& body) {
        constexpr std::string_view prefix = "ipc://localhost/report/";
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body);
        if (request.url.rfind(prefix, 0) != 0 || !bytes) return false;
        reports_[request.url.substr(prefix.size())] = std::string(bytes->begin(), bytes->end());
        return true;
    }

    // Runs the main context, and with `loop_hooks` the event loop's before-sleep point (which
    // delivers what the view posted to the loop), until `done` holds or `limit` has passed.
    bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit, bool loop_hooks) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
            if (loop_hooks) loop_.before_sleep();
            g_usleep(1000);
        }
        return done();
    }

    // Sends a press or release of mouse button `button` at (x, y) of the view.
    void send_button(guint button, GdkEventType type, double x, double y) {
        GtkWidget* view = host_->widget();
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
        event->button.button = button;
        event->button.x = x;
        event->button.y = y;
        event->button.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_widget_event(view, event);
        gdk_event_free(event);
    }

    EventLoop loop_;
    GtkWindow* window_ = nullptr;
    std::unique_ptr<NativeWebView> host_;
    std::map<std::string, std::string> reports_;

private:
    int width_;
    int height_;
};

}  // namespace nesk::gtk
