// The event loop driven by a fake platform run loop: event order, posted messages, the exit rule.
#include "shell/app/event_loop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/serialize.hpp>
#include <thread>

namespace nesk {
namespace {

using ::testing::ElementsAre;

const WindowId kMain{1};

std::string describe(const LifecycleEvent& event) {
    struct V {
        std::string operator()(const lifecycle::Ready&) const { return "ready"; }
        std::string operator()(const lifecycle::NewEvents& e) const {
            return e.cause == lifecycle::StartCause::WaitCancelled ? "new-events" : "new-events(time)";
        }
        std::string operator()(const lifecycle::Resumed&) const { return "resumed"; }
        std::string operator()(const lifecycle::MainEventsCleared&) const { return "cleared"; }
        std::string operator()(const lifecycle::Window& w) const {
            return "window " + w.label + " " + page_event_for(w.event, w.label).name;
        }
        std::string operator()(const lifecycle::ExitRequested& e) const {
            return e.code ? "exit-requested " + std::to_string(*e.code) : "exit-requested";
        }
        std::string operator()(const lifecycle::Exit&) const { return "exit"; }
        std::string operator()(const lifecycle::Opened& e) const { return "opened " + std::to_string(e.urls.size()); }
        std::string operator()(const lifecycle::Reopen& e) const {
            return e.has_visible_windows ? "reopen 1" : "reopen 0";
        }
    };
    return std::visit(V{}, event);
}

// Stands in for a platform run loop and its windows: records what the core asks of them and what
// it emits.
struct FakePlatform {
    EventLoop loop;
    std::vector<std::string> lifecycle;
    std::vector<std::string> page_events;  // "name payload"
    std::vector<WindowId> closed;
    std::atomic<int> wakes{0};
    int stops = 0;
    bool close_listener = false;

    FakePlatform() {
        loop.attach({.wake = [this] { ++wakes; }, .stop = [this] { ++stops; }});
        loop.set_handler([this](LifecycleEvent& e) { lifecycle.push_back(describe(e)); });
        loop.set_page_event_sink([this](const PageEvent& e) {
            page_events.push_back(e.window_label + " " + e.name + " " + boost::json::serialize(e.payload));
        });
        loop.set_close_listener_query([this](std::string_view label) { return close_listener && label == "main"; });
    }

    struct Window final : NativeWindow {
        FakePlatform& platform;
        WindowId id;
        Window(FakePlatform& platform, WindowId id) : platform(platform), id(id) {}
        void close() override {
            platform.closed.push_back(id);
            // Closing a native window reports its destruction synchronously.
            platform.loop.window_destroyed(id);
        }
        void set_inner_size(LogicalSize) override {}
    };

    void add_window(WindowId id, WindowRecord record) {
        loop.windows().insert(id, std::move(record), std::make_unique<Window>(*this, id));
    }
    void add_main_window(double scale = 1) {
        add_window(kMain,
                   {.label = "main", .scale_factor = scale, .inner_size = to_physical(LogicalSize{1080, 780}, scale)});
    }
    // One turn of the run loop: wake, then the point before sleeping again.
    void turn() {
        loop.after_wake();
        loop.before_sleep();
    }
};

TEST(EventLoop, HooksDoNothingBeforeLaunch) {
    FakePlatform p;
    bool ran = false;
    p.loop.post([&] { ran = true; });
    p.turn();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(p.lifecycle.empty());
    p.loop.launch_finished();
    p.turn();
    EXPECT_TRUE(ran);
    EXPECT_THAT(p.lifecycle, ElementsAre("ready", "new-events", "cleared"));
}

TEST(EventLoop, ClosingTheOnlyWindowEndsTheRunWithStatusZero) {
    FakePlatform p;
    p.loop.launch_finished();
    p.add_main_window();
    p.loop.window_close_requested(kMain);
    p.turn();

    EXPECT_THAT(p.closed, ElementsAre(kMain));
    EXPECT_THAT(p.lifecycle, ElementsAre("ready", "new-events", "window main shell://close-requested",
                                         "window main shell://destroyed", "exit-requested", "cleared"));
    EXPECT_THAT(p.page_events, ElementsAre("main shell://close-requested null", "main shell://destroyed null"));
    EXPECT_TRUE(p.loop.windows().empty());
    EXPECT_TRUE(p.loop.control_flow().is_exit());
    EXPECT_EQ(p.stops, 1);

    EXPECT_EQ(p.loop.finish(), 0);
    EXPECT_EQ(p.lifecycle.back(), "exit");
    // Ending twice emits nothing more.
    EXPECT_EQ(p.loop.finish(), 0);
    EXPECT_EQ(std::count(p.lifecycle.begin(), p.lifecycle.end(), "exit"), 1);
}

TEST(EventLoop, CloseListenerKeepsTheWindowOpen) {
    FakePlatform p;
    p.close_listener = true;
    p.loop.launch_finished();
    p.add_main_window();
    p.loop.window_close_requested(kMain);
    p.turn();
    EXPECT_TRUE(p.closed.empty());
    EXPECT_THAT(p.page_events, ElementsAre("main shell://close-requested null"));
    EXPECT_FALSE(p.loop.control_flow().is_exit());
    EXPECT_EQ(p.stops, 0);
}

TEST(EventLoop, PreventedExitRequestKeepsTheLoopRunning) {
    FakePlatform p;
    p.loop.set_handler([&](LifecycleEvent& e) {
        if (auto* r = std::get_if<lifecycle::ExitRequested>(&e)) r->prevent();
    });
    p.loop.launch_finished();
    p.add_main_window();
    p.loop.window_close_requested(kMain);
    p.turn();
    EXPECT_TRUE(p.loop.windows().empty());
    EXPECT_FALSE(p.loop.control_flow().is_exit());
    EXPECT_EQ(p.stops, 0);
}

TEST(EventLoop, ExitRequestWaitsForTheLastWindow) {
    FakePlatform p;
    p.loop.launch_finished();
    p.add_main_window();
    p.add_window(WindowId{2}, {.label = "other"});
    p.loop.window_close_requested(WindowId{2});
    p.turn();
    EXPECT_EQ(std::count(p.lifecycle.begin(), p.lifecycle.end(), "exit-requested"), 0);
    EXPECT_FALSE(p.loop.control_flow().is_exit());
    // A second destruction of the same window is not a second exit request.
    p.loop.window_destroyed(WindowId{2});
    p.loop.window_close_requested(kMain);
    p.turn();
    EXPECT_EQ(std::count(p.lifecycle.begin(), p.lifecycle.end(), "exit-requested"), 1);
    EXPECT_EQ(std::count(p.page_events.begin(), p.page_events.end(), "other shell://destroyed null"), 1);
}

TEST(EventLoop, TerminateEmitsOnlyTheExitEvent) {
    FakePlatform p;
    int released = 0;
    p.loop.set_resource_release([&] { ++released; });
    p.loop.launch_finished();
    p.add_main_window();
    p.turn();
    p.lifecycle.clear();

    p.loop.terminate();
    EXPECT_THAT(p.lifecycle, ElementsAre("exit"));
    EXPECT_TRUE(p.page_events.empty());
    EXPECT_EQ(released, 1);
    EXPECT_EQ(p.stops, 1);
    EXPECT_TRUE(p.loop.ended());
    // The handler is dropped and the hooks are dead from here on.
    p.loop.window_close_requested(kMain);
    p.turn();
    EXPECT_THAT(p.lifecycle, ElementsAre("exit"));
    EXPECT_EQ(p.loop.finish(), 0);
    EXPECT_EQ(released, 1);
}

TEST(EventLoop, TerminateFromInsideAHandlerIsSafe) {
    FakePlatform p;
    p.loop.set_handler([&](LifecycleEvent& e) {
        p.lifecycle.push_back(describe(e));
        if (std::holds_alternative<lifecycle::NewEvents>(e)) p.loop.terminate();
    });
    p.loop.launch_finished();
    p.turn();
    EXPECT_THAT(p.lifecycle, ElementsAre("ready", "new-events", "exit"));
    EXPECT_EQ(p.loop.finish(), 0);
}

TEST(EventLoop, PostedMessagesRunInPostingOrderBeforeWindowEvents) {
    FakePlatform p;
    std::vector<int> order;
    p.loop.set_handler([&](LifecycleEvent& e) {
        if (std::holds_alternative<lifecycle::Window>(e)) order.push_back(-1);
    });
    p.loop.launch_finished();
    p.add_main_window();
    p.loop.window_focus_changed(kMain, true);

    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) p.loop.post([&order, t, i, kEach] { order.push_back(t * kEach + i); });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(p.wakes.load(), kThreads * kEach);

    p.turn();
    ASSERT_EQ(order.size(), std::size_t{kThreads * kEach + 1});
    EXPECT_EQ(order.back(), -1);
    // Per posting thread, the messages ran in the order that thread posted them.
    std::vector<int> last(kThreads, -1);
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        int t = order[i] / kEach, n = order[i] % kEach;
        EXPECT_GT(n, last[t]);
        last[t] = n;
    }
}

TEST(EventLoop, MessagePostedWhileHandlingRunsAtTheNextPass) {
    FakePlatform p;
    std::vector<std::string> order;
    p.loop.launch_finished();
    p.loop.post([&] {
        order.push_back("first");
        p.loop.post([&] { order.push_back("second"); });
    });
    p.turn();
    EXPECT_THAT(order, ElementsAre("first"));
    p.turn();
    EXPECT_THAT(order, ElementsAre("first", "second"));
}

TEST(EventLoop, HooksDoNotReenterWhileAHandlerRuns) {
    FakePlatform p;
    std::vector<std::string> seen;
    p.loop.set_handler([&](LifecycleEvent& e) {
        seen.push_back(describe(e));
        if (std::holds_alternative<lifecycle::Window>(e) && seen.size() == 2) {
            // A nested run loop inside a handler calls the hooks again and queues more events.
            p.loop.window_focus_changed(kMain, false);
            p.turn();
        }
    });
    p.loop.launch_finished();
    p.add_main_window();
    p.loop.window_focus_changed(kMain, true);
    p.loop.before_sleep();
    // The nested turn did nothing; the event it queued waited, and this same pass then drained it.
    EXPECT_THAT(seen, ElementsAre("ready", "window main shell://focus", "window main shell://blur", "cleared"));
    EXPECT_THAT(p.page_events, ElementsAre("main shell://focus null", "main shell://blur null"));
}

TEST(EventLoop, ControlFlowIsResetToWaitExceptAfterExit) {
    FakePlatform p;
    p.loop.launch_finished();
    p.loop.set_control_flow(ControlFlow::poll());
    EXPECT_EQ(p.loop.sleep_timeout(), std::chrono::milliseconds(0));
    p.loop.after_wake();
    EXPECT_EQ(p.lifecycle.back(), "resumed");
    EXPECT_EQ(p.loop.control_flow(), ControlFlow::wait());
    EXPECT_EQ(p.loop.sleep_timeout(), std::nullopt);

    p.loop.set_control_flow(ControlFlow::wait_until(ControlFlow::Clock::now() - std::chrono::seconds(1)));
    p.loop.after_wake();
    EXPECT_EQ(p.lifecycle.back(), "new-events(time)");

    p.loop.set_control_flow(ControlFlow::exit(3));
    p.turn();
    EXPECT_EQ(p.loop.control_flow(), ControlFlow::exit(3));
    EXPECT_EQ(p.stops, 1);
    EXPECT_EQ(p.loop.finish(), 3);
}

TEST(EventLoop, WaitUntilSleepsForTheTimeLeft) {
    FakePlatform p;
    p.loop.set_control_flow(ControlFlow::wait_until(ControlFlow::Clock::now() + std::chrono::seconds(10)));
    auto timeout = p.loop.sleep_timeout();
    ASSERT_TRUE(timeout);
    EXPECT_GT(*timeout, std::chrono::milliseconds(9000));
    EXPECT_LE(*timeout, std::chrono::milliseconds(10000));
}

TEST(EventLoop, OpenedKeepsOnlyUrlsThatParse) {
    FakePlatform p;
    p.loop.launch_finished();
    p.loop.opened({"https://example.com/a", "not a url", "nesk:x"});
    EXPECT_EQ(p.lifecycle.back(), "opened 2");
    EXPECT_FALSE(p.loop.reopen(false));
    EXPECT_EQ(p.lifecycle.back(), "reopen 0");
}

using EventLoopDeathTest = ::testing::Test;

TEST(EventLoopDeathTest, WindowEventsOffTheMainThreadAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            FakePlatform p;
            std::thread([&] { p.loop.window_close_requested(kMain); }).join();
        },
        "Window events can only be used on the main thread");
}

}  // namespace
}  // namespace nesk
