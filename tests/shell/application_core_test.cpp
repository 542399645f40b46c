// The application core against a fake platform: the order a window is put together in, what
// start-up's hooks and the platform's pieces receive, and how the event loop is wired to both.
#include "shell/app/application_core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nesk {
namespace {

// Stands in for an adapter: records every piece the core asks for, in order, and what each one
// was handed; `while_running` stands in for the platform's run loop.
struct FakePlatform final : ApplicationPlatform {
    explicit FakePlatform(EventLoop& loop) : loop(loop) {}

    struct Window final : NativeWindow {
        Window(FakePlatform& platform, WindowId id, std::string label)
            : platform(platform), id(id), label(std::move(label)) {}
        ~Window() override { platform.calls.push_back("window gone " + label); }
        void close() override {
            platform.calls.push_back("close " + label);
            platform.loop.window_destroyed(id);
        }
        void set_inner_size(LogicalSize) override {}
        FakePlatform& platform;
        WindowId id;
        std::string label;
    };

    struct WebView final : WebViewHandle {
        WebView(FakePlatform& platform, std::string label) : platform(platform), label(std::move(label)) {}
        ~WebView() override { platform.calls.push_back("web view gone " + label); }
        void evaluate_script(std::string) override {}
        void reload() override {}
        std::optional<std::string> current_url() const override { return std::nullopt; }
        FakePlatform& platform;
        std::string label;
    };

    EventLoop::RunLoopControl attach_run_loop() override {
        calls.push_back("attach run loop");
        return {.wake = [this] { ++wakes; }, .stop = [this] { calls.push_back("stop"); }};
    }

    void run_until_stopped() override {
        calls.push_back("run");
        if (while_running) while_running();
        calls.push_back("run returns");
    }

    NewNativeWindow create_native_window(const WindowSpec&, const WindowAttributes& attributes) override {
        calls.push_back("native window " + attributes.label + " titled " + attributes.title);
        if (attributes.label == fail_window) throw std::runtime_error("no window");
        const WindowId id{next_id++};
        return {id, std::make_unique<Window>(*this, id, attributes.label)};
    }

    void install_window_menu(NativeWindow& window, WindowId id) override {
        calls.push_back("menu " + of(window) + " for id " + std::to_string(id.value));
    }

    void show_before_content(NativeWindow& window) override { calls.push_back("show " + of(window)); }

    std::optional<std::string> ipc_forward_js() const override {
        const_cast<FakePlatform*>(this)->calls.push_back("ipc forward");
        return "forward(message)";
    }

    std::unique_ptr<WebViewHandle> create_web_view(NativeWindow& window, const WindowSpec& spec, WebViewSetup hooks,
                                                   const PageEventSink& page_events,
                                                   std::string_view web_origin) override {
        std::string scripts;
        for (const InitScript& script : hooks.init_scripts) scripts += " " + script.source;
        calls.push_back("web view of " + spec.label + " in " + of(window) + " at " + std::string(web_origin) + " with" +
                        scripts);
        if (spec.label == fail_web_view) throw std::runtime_error("no web view");
        sinks.push_back(page_events);
        badge_sinks.push_back(hooks.app_badge);
        return std::make_unique<WebView>(*this, spec.label);
    }

    WindowRecord window_record(const NativeWindow& window, const WindowSpec& spec) const override {
        const_cast<FakePlatform*>(this)->calls.push_back("record " + of(window));
        return {.label = spec.label, .scale_factor = 2, .theme = Theme::Dark};
    }

    void show_badge(AppBadge badge) override {
        calls.push_back(badge.kind == AppBadge::Kind::Count  ? "badge " + std::to_string(badge.count)
                        : badge.kind == AppBadge::Kind::Mark ? "badge mark"
                                                             : "no badge");
    }

    static std::string of(const NativeWindow& window) { return static_cast<const Window&>(window).label; }

    EventLoop& loop;
    std::vector<std::string> calls;
    std::function<void()> while_running;
    std::vector<PageEventSink> sinks;  // what each web view was handed
    std::vector<AppBadgeSink> badge_sinks;
    std::atomic<int> wakes{0};
    std::uintptr_t next_id = 11;
    std::string fail_window;
    std::string fail_web_view;
};

WindowSpec spec_of(std::string label, bool create, WindowUrl url = WindowUrl::packaged("index.html")) {
    WindowSpec spec;
    spec.label = std::move(label);
    spec.title = "Title of " + spec.label;
    spec.create = create;
    spec.url = std::move(url);
    return spec;
}

std::shared_ptr<const AppContext> context_with(std::vector<WindowSpec> windows) {
    auto context = std::make_shared<AppContext>();
    context->config.windowSpecs = std::move(windows);
    return context;
}

class ApplicationCoreTest : public ::testing::Test {
protected:
    ApplicationCoreTest() : platform(loop) {
        // Start-up's web-view hooks: one page script naming the window and the forwarding
        // statements the platform gave.
        hooks.web_view_setup = [this](const WindowSpec& spec, std::optional<std::string_view> ipc_forward_js) {
            platform.calls.push_back("start-up hooks for " + spec.label);
            WebViewSetup web;
            web.init_scripts.push_back({spec.label + ":" + std::string(ipc_forward_js.value_or("(none)"))});
            return web;
        };
        hooks.page_events = [this](const PageEvent& event) {
            page_events.push_back(event.window_label + " " + event.name);
        };
        hooks.close_listener_registered = [](std::string_view label) { return label == "main"; };
    }

    EventLoop loop;
    FakePlatform platform;
    StartupHooks hooks;
    std::vector<std::string> page_events;
};

TEST_F(ApplicationCoreTest, PutsEachConfiguredWindowTogetherInOrderOnceTheLoopIsReady) {
    ApplicationCore core(context_with({spec_of("main", true), spec_of("later", false),
                                       spec_of("second", true, WindowUrl::external("https://example.com:8443/x"))}),
                         loop, hooks, platform);
    std::vector<std::string> during_run;
    platform.while_running = [&] {
        platform.calls.push_back("launch finished");
        loop.launch_finished();
        // The store holds what the platform built, under the identity it gave.
        for (WindowId id : loop.windows().ids()) {
            const WindowRecord* record = loop.windows().find(id);
            auto* window = dynamic_cast<FakePlatform::Window*>(loop.windows().native_window(id));
            auto* web_view = dynamic_cast<FakePlatform::WebView*>(loop.windows().web_view(id));
            during_run.push_back(std::to_string(id.value) + " " + record->label + " " + (window ? window->label : "-") +
                                 " " + (web_view ? web_view->label : "-") +
                                 (record->theme == Theme::Dark ? " dark" : ""));
        }
        loop.terminate();
    };

    EXPECT_EQ(core.run(), 0);
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{
                  "attach run loop",
                  "run",
                  "launch finished",
                  "native window main titled Title of main",
                  "menu main for id 11",
                  "show main",
                  "ipc forward",
                  "start-up hooks for main",
                  "web view of main in main at shell://localhost with main:forward(message)",
                  "record main",
                  "native window second titled Title of second",
                  "menu second for id 12",
                  "show second",
                  "ipc forward",
                  "start-up hooks for second",
                  "web view of second in second at https://example.com:8443 with second:forward(message)",
                  "record second",
                  "stop",
                  "run returns",
                  // The end of the run releases every window without closing it, web view first.
                  "web view gone main",
                  "window gone main",
                  "web view gone second",
                  "window gone second",
              }));
    EXPECT_EQ(during_run, (std::vector<std::string>{"11 main main main dark", "12 second second second dark"}));
}

// The loop wakes and stops the platform's run loop, hands page events to start-up's sink and asks
// start-up whether a page keeps its window open; the run's status is the loop's.
TEST_F(ApplicationCoreTest, TheLoopIsWiredToThePlatformAndToStartUp) {
    ApplicationCore core(context_with({spec_of("main", true), spec_of("second", true)}), loop, hooks, platform);
    platform.while_running = [&] {
        loop.launch_finished();
        std::thread([&] { loop.post([] {}); }).join();
        EXPECT_EQ(platform.wakes, 1) << "a post from another thread wakes the platform's run loop";

        platform.calls.clear();
        for (WindowId id : loop.windows().ids()) loop.window_close_requested(id);
        loop.before_sleep();
        // A page that listens keeps "main" open; "second" closes.
        EXPECT_EQ(platform.calls,
                  (std::vector<std::string>{"web view gone second", "close second", "window gone second"}));
        EXPECT_NE(loop.windows().web_view("main"), nullptr);

        loop.set_control_flow(ControlFlow::exit(3));
        loop.before_sleep();
    };

    EXPECT_EQ(core.run(), 3);
    EXPECT_EQ(page_events, (std::vector<std::string>{"main shell://close-requested", "second shell://close-requested",
                                                     "second shell://destroyed"}));
    EXPECT_NE(std::find(platform.calls.begin(), platform.calls.end(), "stop"), platform.calls.end());
    // Each web view was handed start-up's page-event sink, not a copy of someone else's.
    ASSERT_EQ(platform.sinks.size(), 2u);
    platform.sinks[0](PageEvent{.name = "from the web view", .window_label = "main"});
    EXPECT_EQ(page_events.back(), "main from the web view");
}

// The page's badge reaches the platform's icon and is kept for a dock that asks; the end of the
// run takes it away once, after the windows have gone.
TEST_F(ApplicationCoreTest, TheBadgeIsKeptForTheRunAndOutlivesItNot) {
    ApplicationCore core(context_with({spec_of("main", true)}), loop, hooks, platform);
    platform.while_running = [&] {
        loop.launch_finished();
        ASSERT_EQ(platform.badge_sinks.size(), 1u);
        ASSERT_TRUE(platform.badge_sinks[0]) << "every web view offers the page the badge";
        platform.calls.clear();
        platform.badge_sinks[0](AppBadge{AppBadge::Kind::Count, 3});
        EXPECT_EQ(core.badge(), (AppBadge{AppBadge::Kind::Count, 3}));
        loop.terminate();
    };
    core.run();
    core.quitting();  // a platform that also says so at its own end takes nothing away twice
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"badge 3", "stop", "run returns", "web view gone main",
                                                        "window gone main", "no badge"}));
    EXPECT_EQ(core.badge(), AppBadge{});
}

TEST_F(ApplicationCoreTest, AWindowThatFailsLeavesNothingBehind) {
    platform.fail_web_view = "main";
    ApplicationCore core(context_with({spec_of("main", true)}), loop, hooks, platform);
    EXPECT_THROW(core.create_window(spec_of("main", true)), std::runtime_error);
    EXPECT_EQ(platform.calls.back(), "window gone main") << "the native window built for it is released";
    EXPECT_TRUE(loop.windows().empty());
}

TEST_F(ApplicationCoreTest, TheCoreReleasesTheWindowsStillOpenWhenItGoes) {
    {
        ApplicationCore core(context_with({}), loop, hooks, platform);
        core.create_window(spec_of("main", true));
        ASSERT_EQ(loop.windows().size(), 1u);
        platform.calls.clear();
    }
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"web view gone main", "window gone main"}));
}

using ApplicationCoreDeathTest = ApplicationCoreTest;

TEST_F(ApplicationCoreDeathTest, AConfiguredWindowThatCannotBeCreatedEndsTheProgram) {
    platform.fail_window = "main";
    ApplicationCore core(context_with({spec_of("main", true)}), loop, hooks, platform);
    platform.while_running = [&] { loop.launch_finished(); };
    EXPECT_DEATH(core.run(), "Failed to setup app: no window");
}

}  // namespace
}  // namespace nesk
