// Window observations become events only when something changed, and each event becomes the
// page event with its exact payload.
#include "shell/app/event_loop.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <cfloat>

namespace nesk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(WindowEventPayload, EveryEventHasItsNameAndPayload) {
    using namespace window_event;
    struct Case {
        WindowEvent event;
        std::string name;
        std::string payload;
    };
    const Case cases[] = {
        {Resized{{2160, 1560}}, "shell://resize", R"({"width":2160,"height":1560})"},
        {Moved{{-10, 25}}, "shell://move", R"({"x":-10,"y":25})"},
        {CloseRequested{}, "shell://close-requested", "null"},
        {Destroyed{}, "shell://destroyed", "null"},
        {Focused{true}, "shell://focus", "null"},
        {Focused{false}, "shell://blur", "null"},
        {ScaleFactorChanged{1.5, {1620, 1170}}, "shell://scale-change",
         R"({"scaleFactor":1.5E0,"size":{"width":1620,"height":1170}})"},
        {ThemeChanged{Theme::Dark}, "shell://theme-changed", R"("dark")"},
        {ThemeChanged{Theme::Light}, "shell://theme-changed", R"("light")"},
    };
    for (const auto& c : cases) {
        PageEvent e = page_event_for(c.event, "main");
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.window_label, "main");
        EXPECT_EQ(boost::json::serialize(e.payload), c.payload) << c.name;
    }
    // Sizes are unsigned and positions signed in the JSON, not just in C++.
    EXPECT_TRUE(page_event_for(Resized{{1, 1}}, "main").payload.at("width").is_uint64());
    EXPECT_TRUE(page_event_for(Moved{{1, 1}}, "main").payload.at("x").is_int64());
}

TEST(PhysicalUnits, PointsTimesScaleRoundedToNearest) {
    EXPECT_EQ(to_physical(LogicalSize{1080, 780}, 2.0), (PhysicalSize{2160, 1560}));
    EXPECT_EQ(to_physical(LogicalSize{333.3, 100.5}, 1.5), (PhysicalSize{500, 151}));
    EXPECT_EQ(to_physical(LogicalSize{-5, 10}, 1.0), (PhysicalSize{0, 10}));
    EXPECT_EQ(to_physical(LogicalPosition{-10.4, 20.5}, 1.0), (PhysicalPosition{-10, 21}));
    EXPECT_EQ(to_physical(LogicalPosition{-3.5, 7.25}, 2.0), (PhysicalPosition{-7, 15}));
}

struct ObservedWindow : ::testing::Test {
    EventLoop loop;
    std::vector<std::string> events;
    const WindowId id{7};

    void SetUp() override {
        loop.set_page_event_sink(
            [this](const PageEvent& e) { events.push_back(e.name + " " + boost::json::serialize(e.payload)); });
        loop.launch_finished();
        loop.windows().insert(id, {.label = "main", .scale_factor = 1, .inner_size = {1080, 780}});
    }
    std::vector<std::string> drain() {
        loop.before_sleep();
        return std::exchange(events, {});
    }
};

TEST_F(ObservedWindow, ResizeAndMoveOnlyWhenChanged) {
    loop.window_resized(id, {1080, 780}, LogicalPosition{100, 50});
    EXPECT_THAT(drain(), ElementsAre(R"(shell://move {"x":100,"y":50})"));
    loop.window_resized(id, {1080, 780}, LogicalPosition{100, 50});
    loop.window_moved(id, {100, 50});
    EXPECT_THAT(drain(), IsEmpty());
    loop.window_resized(id, {900, 700}, LogicalPosition{100, 50});
    loop.window_resized(id, {800, 600}, LogicalPosition{90, 50});
    EXPECT_THAT(drain(),
                ElementsAre(R"(shell://resize {"width":900,"height":700})",
                            R"(shell://resize {"width":800,"height":600})", R"(shell://move {"x":90,"y":50})"));
}

TEST_F(ObservedWindow, ScaleChangeBeyondEpsilonCarriesTheNewPhysicalSize) {
    loop.window_scale_changed(id, 1 + DBL_EPSILON / 2, {1080, 780});
    EXPECT_THAT(drain(), IsEmpty());
    loop.window_scale_changed(id, 2, {1080, 780});
    EXPECT_THAT(drain(),
                ElementsAre(R"(shell://scale-change {"scaleFactor":2E0,"size":{"width":2160,"height":1560}})"));
    // Later sizes and positions are physical at the new scale; the same size in points is no resize.
    loop.window_resized(id, {1080, 780}, LogicalPosition{10, 10});
    EXPECT_THAT(drain(), ElementsAre(R"(shell://move {"x":20,"y":20})"));
}

TEST_F(ObservedWindow, ScaleChangeSizeAdjustedByAHandlerResizesTheWindow) {
    std::vector<LogicalSize> resized;
    struct Resizable final : NativeWindow {
        std::vector<LogicalSize>& resized;
        explicit Resizable(std::vector<LogicalSize>& resized) : resized(resized) {}
        void close() override {}
        void set_inner_size(LogicalSize size) override { resized.push_back(size); }
    };
    const WindowRecord record = *loop.windows().find(id);
    loop.windows().insert(id, record, std::make_unique<Resizable>(resized));
    loop.set_handler([](LifecycleEvent& e) {
        if (auto* w = std::get_if<lifecycle::Window>(&e))
            if (auto* s = std::get_if<window_event::ScaleFactorChanged>(&w->event)) s->size = {1000, 800};
    });
    loop.window_scale_changed(id, 2, {1080, 780});
    EXPECT_THAT(drain(), ElementsAre(R"(shell://scale-change {"scaleFactor":2E0,"size":{"width":1000,"height":800}})"));
    EXPECT_THAT(resized, ElementsAre(LogicalSize{500, 400}));
}

TEST_F(ObservedWindow, ThemeChangeOnlyWhenItDiffersFromTheRecordedOne) {
    loop.window_theme_observed(id, Theme::Light);
    EXPECT_THAT(drain(), IsEmpty());
    loop.window_theme_observed(id, Theme::Dark);
    loop.window_theme_observed(id, Theme::Dark);
    loop.window_theme_observed(id, Theme::Light);
    EXPECT_THAT(drain(), ElementsAre(R"(shell://theme-changed "dark")", R"(shell://theme-changed "light")"));
}

TEST_F(ObservedWindow, ObservationsOfUnknownWindowsAreDropped) {
    const WindowId stranger{99};
    loop.window_resized(stranger, {1, 1}, LogicalPosition{1, 1});
    loop.window_theme_observed(stranger, Theme::Dark);
    loop.window_focus_changed(stranger, true);
    EXPECT_THAT(drain(), IsEmpty());
}

}  // namespace
}  // namespace nesk
