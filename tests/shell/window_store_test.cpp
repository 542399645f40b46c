// The window store owns each open window's native window and web view: closing a window releases
// its web view before the window, in one place, and nothing is left for late events to find.
#include "shell/app/event_loop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nesk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every release and platform call, in order, as "<label> <what>".
using Log = std::vector<std::string>;

struct FakeWebView final : WebViewHandle {
    Log& log;
    std::string label;
    FakeWebView(Log& log, std::string label) : log(log), label(std::move(label)) {}
    ~FakeWebView() override { log.push_back(label + " web view released"); }
    void evaluate_script(std::string) override {}
    void reload() override {}
    std::optional<std::string> current_url() const override { return std::nullopt; }
};

struct FakeWindow final : NativeWindow {
    Log& log;
    EventLoop& loop;
    WindowId id;
    std::string label;
    FakeWindow(Log& log, EventLoop& loop, WindowId id, std::string label)
        : log(log), loop(loop), id(id), label(std::move(label)) {}
    ~FakeWindow() override { log.push_back(label + " window released"); }
    void close() override {
        log.push_back(label + " window closed");
        // A native window reports its end as it closes.
        loop.window_destroyed(id);
    }
    void set_inner_size(LogicalSize) override { log.push_back(label + " window resized"); }
};

struct OpenWindows : ::testing::Test {
    Log log;  // outlives the loop, whose store still holds windows when a test ends
    EventLoop loop;
    std::vector<std::string> lifecycle;
    std::vector<std::string> page_events;
    const WindowId main{1};
    const WindowId other{2};

    void SetUp() override {
        loop.set_handler([this](LifecycleEvent& e) {
            if (std::holds_alternative<lifecycle::ExitRequested>(e)) lifecycle.push_back("exit-requested");
        });
        loop.set_page_event_sink([this](const PageEvent& e) { page_events.push_back(e.window_label + " " + e.name); });
        loop.launch_finished();
        open(main, "main");
    }

    void open(WindowId id, const std::string& label, bool follows_system_theme = true) {
        loop.windows().insert(id, {.label = label, .follows_system_theme = follows_system_theme},
                              std::make_unique<FakeWindow>(log, loop, id, label),
                              std::make_unique<FakeWebView>(log, label));
    }
};

TEST_F(OpenWindows, ClosingReleasesTheWebViewBeforeTheWindowAndTheLastOneEndsTheLoop) {
    open(other, "other");
    ASSERT_NE(loop.windows().web_view("other"), nullptr);
    EXPECT_EQ(loop.windows().web_view(other), loop.windows().web_view("other"));

    loop.window_close_requested(other);
    loop.before_sleep();
    EXPECT_THAT(log, ElementsAre("other web view released", "other window closed", "other window released"));
    EXPECT_EQ(loop.windows().web_view("other"), nullptr);
    EXPECT_EQ(loop.windows().find(other), nullptr);
    EXPECT_NE(loop.windows().web_view("main"), nullptr);
    EXPECT_THAT(lifecycle, IsEmpty());
    EXPECT_FALSE(loop.control_flow().is_exit());

    log.clear();
    loop.window_close_requested(main);
    loop.before_sleep();
    EXPECT_THAT(log, ElementsAre("main web view released", "main window closed", "main window released"));
    EXPECT_TRUE(loop.windows().empty());
    EXPECT_THAT(lifecycle, ElementsAre("exit-requested"));
    EXPECT_TRUE(loop.control_flow().is_exit());
    EXPECT_THAT(page_events, ElementsAre("other shell://close-requested", "other shell://destroyed",
                                         "main shell://close-requested", "main shell://destroyed"));
}

TEST_F(OpenWindows, BetweenCloseAndItsReportTheWindowHasNoWebViewAndKeepsItsLabel) {
    // A platform whose window reports its end later than its close.
    struct LateWindow final : NativeWindow {
        void close() override {}
        void set_inner_size(LogicalSize) override {}
    };
    loop.windows().insert(other, {.label = "other"}, std::make_unique<LateWindow>(),
                          std::make_unique<FakeWebView>(log, "other"));
    loop.window_focus_changed(other, true);
    loop.window_close_requested(other);
    loop.before_sleep();
    EXPECT_THAT(log, ElementsAre("other web view released"));
    EXPECT_EQ(loop.windows().web_view("other"), nullptr);
    EXPECT_EQ(loop.windows().native_window(other), nullptr);
    // A second close request finds nothing left to close.
    loop.window_close_requested(other);
    loop.window_destroyed(other);
    loop.before_sleep();
    EXPECT_THAT(page_events, ElementsAre("other shell://focus", "other shell://close-requested",
                                         "other shell://close-requested", "other shell://destroyed"));
    EXPECT_EQ(loop.windows().find(other), nullptr);
}

TEST_F(OpenWindows, LateEventsForAClosedWindowFindNothing) {
    loop.set_handler([](LifecycleEvent& e) {
        if (auto* r = std::get_if<lifecycle::ExitRequested>(&e)) r->prevent();
    });
    loop.window_close_requested(main);
    loop.before_sleep();
    page_events.clear();
    log.clear();

    loop.window_resized(main, {10, 10}, LogicalPosition{5, 5});
    loop.window_scale_changed(main, 2, {10, 10});
    loop.window_theme_observed(main, Theme::Dark);
    loop.system_theme_observed(Theme::Dark);
    loop.window_focus_changed(main, true);
    loop.window_close_requested(main);
    loop.window_destroyed(main);
    loop.before_sleep();
    EXPECT_THAT(page_events, IsEmpty());
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(loop.windows().web_view("main"), nullptr);
}

TEST_F(OpenWindows, AtTheEndEveryWebViewGoesBeforeItsWindowWithoutAReport) {
    open(other, "other");
    loop.terminate();
    loop.windows().release_all();
    EXPECT_THAT(log, ElementsAre("main web view released", "main window released", "other web view released",
                                 "other window released"));
    EXPECT_EQ(loop.windows().web_view("main"), nullptr);
    loop.before_sleep();
    EXPECT_THAT(page_events, IsEmpty());
}

TEST_F(OpenWindows, TheSystemThemeReachesOnlyWindowsThatFollowIt) {
    open(other, "other", /*follows_system_theme=*/false);
    loop.system_theme_observed(Theme::Dark);
    loop.before_sleep();
    EXPECT_THAT(page_events, ElementsAre("main shell://theme-changed"));
}

}  // namespace
}  // namespace nesk
