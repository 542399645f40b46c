// Modifier flags, Command key-ups and history mouse buttons as the macOS adapter reads them.
#include "shell/apple/input_events.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

constexpr std::uint64_t kShift = 1u << 17, kControl = 1u << 18, kOption = 1u << 19, kCommand = 1u << 20;
// Caps Lock (16) and the device-dependent low bits must not read as any modifier.
constexpr std::uint64_t kNoise = (1u << 16) | 0x1 | 0x100;

TEST(InputEvents, ModifierKeysByFlagBit) {
    struct Case {
        std::uint64_t flags;
        ModifierKeys keys;
    } cases[] = {
        {0, {}},
        {kNoise, {}},
        {kShift | kNoise, {.shift = true}},
        {kControl, {.control = true}},
        {kOption, {.option = true}},
        {kCommand, {.command = true}},
        {kShift | kControl | kOption | kCommand, {true, true, true, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(modifier_keys(c.flags), c.keys) << c.flags;
}

TEST(InputEvents, OnlyCommandKeyUpsGoStraightToTheKeyWindow) {
    EXPECT_TRUE(goes_straight_to_key_window(InputEventKind::KeyUp, kCommand));
    EXPECT_TRUE(goes_straight_to_key_window(InputEventKind::KeyUp, kCommand | kShift));
    EXPECT_FALSE(goes_straight_to_key_window(InputEventKind::KeyUp, kControl | kOption | kShift));
    EXPECT_FALSE(goes_straight_to_key_window(InputEventKind::KeyDown, kCommand));
    EXPECT_FALSE(goes_straight_to_key_window(InputEventKind::Other, kCommand));
}

TEST(InputEvents, HistoryButtonsAreThreeAndFour) {
    EXPECT_EQ(history_button_for(3), HistoryButton::Back);
    EXPECT_EQ(history_button_for(4), HistoryButton::Forward);
    for (std::int64_t other : {0, 1, 2, 5, -1}) EXPECT_FALSE(history_button_for(other)) << other;
}

TEST(InputEvents, HistoryButtonEventCarriesModifiersAndPosition) {
    HistoryButtonEvent e =
        history_button_event(HistoryButton::Forward, true, 0b10001, 12.5, 7.25, 2, kControl | kCommand);
    EXPECT_EQ(e.button, HistoryButton::Forward);
    EXPECT_TRUE(e.release);
    EXPECT_EQ(e.buttons, 0b10001u);
    EXPECT_EQ(e.x, 12.5);
    EXPECT_EQ(e.y, 7.25);
    EXPECT_EQ(e.click_count, 2);
    EXPECT_TRUE(e.ctrl);
    EXPECT_TRUE(e.meta);
    EXPECT_FALSE(e.alt);
    EXPECT_FALSE(e.shift);
}

}  // namespace
}  // namespace nesk
