// The GTK window and main-loop source with a real display: what the window manager sees, and the
// close path from a close request to the end of the loop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <boost/json/serialize.hpp>
#include <thread>

#include "config/compiled_in.hpp"
#include "shell/gtk/main_loop.hpp"
#include "shell/gtk/window.hpp"

namespace nesk::gtk {
namespace {

// The main window as NESK is built with it.
WindowSpec nesk_window() { return compiled_window_spec(WindowUrl::packaged("index.html")); }

// Iterates the default main context until `done` or half a minute has passed.
template <class F>
bool spin_until(F done) {
    gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return done();
}

class GtkSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    }
};

TEST_F(GtkSmoke, WindowOpensAsConfiguredAndClosesThroughTheCore) {
    EventLoop loop;
    MainLoopSource source(loop);
    std::vector<std::string> page_events;
    bool stopped = false;
    auto owned = std::make_unique<Window>(nullptr, window_attributes(nesk_window()), loop, nullptr);
    Window* window = owned.get();
    loop.attach({.wake = [] { MainLoopSource::wake(); }, .stop = [&] { stopped = true; }});
    loop.set_page_event_sink([&](const PageEvent& e) { page_events.push_back(e.name); });
    loop.launch_finished();
    loop.windows().insert(window->id(), window->record(Theme::Light), std::move(owned));
    window->show();

    GtkWidget* content = GTK_WIDGET(window->content());
    ASSERT_TRUE(spin_until([&] {
        return gtk_widget_get_mapped(content) && gtk_widget_get_allocated_width(content) == 1080 &&
               gtk_widget_get_allocated_height(content) == 780;
    })) << gtk_widget_get_allocated_width(content)
        << "x" << gtk_widget_get_allocated_height(content);
    EXPECT_STREQ(gtk_window_get_title(window->gtk_window()), "NESK");
    EXPECT_STREQ(gtk_header_bar_get_title(window->header_bar()), "NESK");
    gint min_w = 0, min_h = 0;
    gtk_widget_get_size_request(content, &min_w, &min_h);
    EXPECT_EQ(min_w, 380);
    EXPECT_EQ(min_h, 560);
    EXPECT_TRUE(gtk_window_get_resizable(window->gtk_window()));
    EXPECT_TRUE(gtk_window_get_deletable(window->gtk_window()));
    // Reaching the allocated size is no resize: the record already holds it.
    EXPECT_EQ(std::count(page_events.begin(), page_events.end(), "shell://resize"), 0);

    // What a window manager's close button does.
    gtk_window_close(window->gtk_window());
    ASSERT_TRUE(spin_until([&] { return stopped; }));
    EXPECT_TRUE(loop.windows().empty());
    EXPECT_TRUE(loop.control_flow().is_exit());
    auto close_at = std::find(page_events.begin(), page_events.end(), "shell://close-requested");
    ASSERT_NE(close_at, page_events.end());
    EXPECT_NE(std::find(close_at, page_events.end(), "shell://destroyed"), page_events.end());
    EXPECT_EQ(loop.finish(), 0);
}

TEST_F(GtkSmoke, MessagePostedFromAnotherThreadWakesTheMainContext) {
    EventLoop loop;
    MainLoopSource source(loop);
    loop.attach({.wake = [] { MainLoopSource::wake(); }});
    loop.launch_finished();
    bool ran = false;
    std::thread poster([&] { loop.post([&] { ran = true; }); });
    // A blocking iteration: only the wake-up can end the sleep.
    while (!ran) g_main_context_iteration(nullptr, TRUE);
    poster.join();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace nesk::gtk
