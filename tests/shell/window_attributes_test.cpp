// WindowSpec to native window attributes: title-bar traits, style mask, limits and levels.
#include "shell/app/window_attributes.hpp"

#include "config/compiled_in.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

// The main window as NESK is built with it.
WindowSpec nesk_window() { return compiled_window_spec(WindowUrl::packaged("index.html")); }

TEST(WindowAttributes, TheMainWindow) {
    WindowAttributes a = window_attributes(nesk_window());
    EXPECT_EQ(a.title, "NESK");
    EXPECT_EQ(a.content_size, (LogicalSize{1080, 780}));
    EXPECT_EQ(a.min_size, (LogicalSize{380, 560}));
    EXPECT_FALSE(a.max_size);
    EXPECT_FALSE(a.position);
    EXPECT_FALSE(a.level);
    EXPECT_EQ(a.title_bar, (TitleBarTraits{true, true}));
    using namespace style_mask;
    EXPECT_EQ(style_mask_for(a), titled | closable | miniaturizable | resizable | full_size_content_view);
    EXPECT_EQ(initial_content_rect(a, 1000), (BottomLeftRect{0, 0, 1080, 780}));
}

TEST(WindowAttributes, TitleBarStyles) {
    EXPECT_EQ(title_bar_traits(TitleBarStyle::Visible), (TitleBarTraits{false, true}));
    EXPECT_EQ(title_bar_traits(TitleBarStyle::Transparent), (TitleBarTraits{true, false}));
    EXPECT_EQ(title_bar_traits(TitleBarStyle::Overlay), (TitleBarTraits{true, true}));
}

TEST(WindowAttributes, StyleMaskTable) {
    using namespace style_mask;
    struct Case {
        const char* name;
        void (*edit)(WindowSpec&);
        std::uint64_t mask;
    };
    const Case cases[] = {
        {"transparent title bar", [](WindowSpec& s) { s.titleBarStyle = TitleBarStyle::Transparent; },
         titled | closable | miniaturizable | resizable},
        {"no decorations", [](WindowSpec& s) { s.decorations = false; },
         borderless | resizable | miniaturizable | full_size_content_view},
        {"no decorations but full screen",
         [](WindowSpec& s) {
             s.decorations = false;
             s.fullscreen = true;
         },
         titled | closable | miniaturizable | resizable | full_size_content_view},
        {"not resizable", [](WindowSpec& s) { s.resizable = false; },
         titled | closable | miniaturizable | full_size_content_view},
        {"not minimizable", [](WindowSpec& s) { s.minimizable = false; },
         titled | closable | resizable | full_size_content_view},
        {"not closable", [](WindowSpec& s) { s.closable = false; },
         titled | miniaturizable | resizable | full_size_content_view},
        {"borderless and fixed",
         [](WindowSpec& s) {
             s.decorations = false;
             s.resizable = false;
             s.minimizable = false;
             s.titleBarStyle = TitleBarStyle::Transparent;
         },
         borderless},
    };
    for (const auto& c : cases) {
        WindowSpec spec = nesk_window();
        c.edit(spec);
        EXPECT_EQ(style_mask_for(window_attributes(spec)), c.mask) << c.name;
    }
}

TEST(WindowAttributes, ContentSizeIsClampedBetweenTheLimits) {
    struct Case {
        double width, height;
        std::optional<double> min_w, min_h, max_w, max_h;
        LogicalSize expected;
    };
    const Case cases[] = {
        {200, 300, 380, 560, {}, {}, {380, 560}},
        {2000, 2000, {}, {}, 1200, 900, {1200, 900}},
        {1080, 780, {}, 900, {}, {}, {1080, 900}},
        // A minimum above the maximum wins instead of being undefined behaviour.
        {500, 500, 800, {}, 600, {}, {800, 500}},
    };
    for (const auto& c : cases) {
        WindowSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.minWidth = c.min_w;
        spec.minHeight = c.min_h;
        spec.maxWidth = c.max_w;
        spec.maxHeight = c.max_h;
        EXPECT_EQ(window_attributes(spec).content_size, c.expected);
    }
    WindowSpec only_height;
    only_height.minHeight = 560;
    EXPECT_EQ(window_attributes(only_height).min_size, (LogicalSize{0, 560}));
}

TEST(WindowAttributes, LevelsAndPosition) {
    WindowSpec spec = nesk_window();
    spec.alwaysOnTop = true;
    EXPECT_EQ(window_attributes(spec).level, kFloatingWindowLevel);
    spec.alwaysOnTop = false;
    spec.alwaysOnBottom = true;
    EXPECT_EQ(window_attributes(spec).level, kBelowNormalWindowLevel);

    EXPECT_EQ(initial_placement(window_attributes(spec)), InitialPlacement::Centered)
        << "no position given: the window system centres the window";
    spec.x = 100;
    spec.y = 50;
    EXPECT_EQ(initial_content_rect(window_attributes(spec), 1000), (BottomLeftRect{100, 170, 1080, 780}));
    EXPECT_EQ(initial_placement(window_attributes(spec)), InitialPlacement::AtPosition);
    spec.center = true;
    EXPECT_EQ(initial_placement(window_attributes(spec)), InitialPlacement::AtPosition) << "a position wins";
}

TEST(WindowAttributes, FrameLimitsAndEnlargement) {
    // A title bar 28 points tall: the frame limit adds it to the content limit.
    EXPECT_EQ(frame_size_for({380, 560}, {1080, 808}, {1080, 780}), (LogicalSize{380, 588}));
    // Full-size content: frame and content are the same.
    EXPECT_EQ(frame_size_for({380, 560}, {1080, 780}, {1080, 780}), (LogicalSize{380, 560}));
    EXPECT_EQ(enlarge_keeping_top({10, 100, 300, 400}, {380, 560}), (BottomLeftRect{10, -60, 380, 560}));
    EXPECT_EQ(enlarge_keeping_top({10, 100, 500, 600}, {380, 560}), (BottomLeftRect{10, 100, 500, 600}));
}

}  // namespace
}  // namespace nesk
