// Drag events: positions, paths from a uri-list, and the page events they become.
#include "shell/policy/drag_event.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace nesk {
namespace {

TEST(DragEvent, PositionsAreCutTowardZero) {
    EXPECT_EQ(drag_position(10.9, 20.1), (DragPosition{10, 20}));
    EXPECT_EQ(drag_position(-0.7, -3.9), (DragPosition{0, -3}));
    EXPECT_EQ(drag_position(1e12, -1e12),
              (DragPosition{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}));
    EXPECT_EQ(drag_position(std::numeric_limits<double>::quiet_NaN(), 2), (DragPosition{0, 2}));
}

TEST(DragEvent, PathsFromUriList) {
    EXPECT_EQ(paths_from_uri_list("file:///home/u/a.txt\r\n"
                                  "# comment\r\n"
                                  "file://localhost/tmp/with%20space%C3%A9.png\r\n"
                                  "https://example.com/x.png\r\n"
                                  "file://otherhost/share/y\r\n"
                                  "file:///tmp/nul%00cut\r\n"
                                  "\n"
                                  "file:///last"),
              (std::vector<std::string>{"/home/u/a.txt", "/tmp/with space\xC3\xA9.png", "/last"}));
    EXPECT_TRUE(paths_from_uri_list("").empty());
    EXPECT_TRUE(paths_from_uri_list("just some dragged text").empty());
}

TEST(DragEvent, PageEvents) {
    struct Case {
        DragEvent event;
        std::string name;
        std::string payload;
    } cases[] = {
        {drag_enter({"/a", "/b c"}, {3, 4}), "shell://drag-enter",
         R"({"paths":["/a","/b c"],"position":{"x":3.0,"y":4.0}})"},
        {drag_enter({}, {0, -1}), "shell://drag-enter", R"({"paths":[],"position":{"x":0.0,"y":-1.0}})"},
        {drag_over({7, 8}), "shell://drag-over", R"({"position":{"x":7.0,"y":8.0}})"},
        {drag_drop({"/a"}, {1, 2}), "shell://drag-drop", R"({"paths":["/a"],"position":{"x":1.0,"y":2.0}})"},
        {drag_leave(), "shell://drag-leave", "null"},
    };
    for (const auto& c : cases) {
        PageEvent e = drag_page_event(c.event, "main");
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.window_label, "main");
        EXPECT_EQ(e.payload, boost::json::parse(c.payload)) << c.name;
        if (e.payload.is_object() && e.payload.as_object().contains("position")) {
            EXPECT_TRUE(e.payload.at("position").at("x").is_double()) << "written as floating point";
        }
    }
}

}  // namespace
}  // namespace nesk
