// The back/forward button script, run under node (the one the build found) against a small fake
// DOM.
#include "shell/policy/mouse_buttons.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <vector>

namespace nesk {
namespace {

// Records the dispatched event's fields and any history call; `prevent` cancels the event.
constexpr const char* kFakeDom = R"JS(
class MouseEvent extends Event {
  constructor(type, init) {
    super(type, init);
    for (const k of ['button', 'buttons', 'clientX', 'clientY', 'screenX', 'screenY', 'detail',
                     'ctrlKey', 'altKey', 'shiftKey', 'metaKey', 'view']) {
      Object.defineProperty(this, k, { value: init[k], configurable: true });
    }
    for (const k of ['x', 'y', 'layerX', 'layerY', 'pageX', 'pageY']) {
      Object.defineProperty(this, k, { get() { return -1 }, configurable: true });
    }
  }
}
const seen = { events: [], history: [], points: [] };
const target = new EventTarget();
target.addEventListener('mouseup', e => { if (globalThis.prevent) e.preventDefault() });
target.addEventListener('mousedown', e => { if (globalThis.prevent) e.preventDefault() });
target.addEventListener('mousedown', e => seen.events.push(record(e)));
target.addEventListener('mouseup', e => seen.events.push(record(e)));
function record(e) {
  const r = {};
  for (const k of ['type', 'button', 'buttons', 'x', 'y', 'clientX', 'clientY', 'layerX', 'layerY', 'pageX',
                   'pageY', 'screenX', 'screenY', 'detail', 'ctrlKey', 'altKey', 'shiftKey', 'metaKey',
                   'bubbles', 'cancelable', 'composed', 'cancelBubble']) r[k] = e[k];
  r.viewIsWindow = e.view === window;
  return r;
}
const window = { screenX: 100, screenY: 50,
  history: { back() { seen.history.push('back') }, forward() { seen.history.push('forward') } } };
const document = { elementFromPoint(x, y) { seen.points.push([x, y]); return globalThis.noTarget ? null : target } };
)JS";

// Runs the script for `event` with the fake DOM; returns what node printed.
std::string run(const HistoryButtonEvent& event, const std::string& setup) {
    char path[] = "/tmp/nesk_history_buttonXXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) return "mkstemp failed";
    ::close(fd);
    std::ofstream(path) << kFakeDom << setup << "\n"
                        << history_button_script(event) << "\nconsole.log(JSON.stringify(seen));\n";
    std::string command = std::string(NESK_NODE_EXECUTABLE) + " " + path + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    std::remove(path);
    return out;
}

class HistoryButtonScript : public ::testing::Test {};

TEST_F(HistoryButtonScript, ReleaseDispatchesTheFullEventThenGoesBack) {
    HistoryButtonEvent e;
    e.button = HistoryButton::Back;
    e.release = true;
    e.buttons = 1;
    e.x = 12.9;
    e.y = 30.2;
    e.click_count = 2;
    e.ctrl = true;
    e.meta = true;
    EXPECT_EQ(run(e, ""),
              R"({"events":[{"type":"mouseup","button":3,"buttons":1,"x":12,"y":30,"clientX":12,"clientY":30,)"
              R"("layerX":12,"layerY":30,"pageX":12,"pageY":30,"screenX":112,"screenY":80,"detail":2,)"
              R"("ctrlKey":true,"altKey":false,"shiftKey":false,"metaKey":true,"bubbles":true,"cancelable":true,)"
              R"("composed":true,"cancelBubble":false,"viewIsWindow":true}],"history":["back"],"points":[[12,30]]})"
              "\n");
}

TEST_F(HistoryButtonScript, WhenHistoryMoves) {
    struct Case {
        HistoryButton button;
        bool release;
        std::string setup;
        std::string history;
    } cases[] = {
        {HistoryButton::Forward, true, "", R"("history":["forward"])"},
        {HistoryButton::Back, false, "", R"("history":[])"},  // presses never navigate
        {HistoryButton::Forward, false, "", R"("history":[])"},
        {HistoryButton::Back, true, "globalThis.prevent = true;", R"("history":[])"},
        {HistoryButton::Back, true, "globalThis.noTarget = true;", R"("history":["back"])"},
    };
    for (const auto& c : cases) {
        HistoryButtonEvent e;
        e.button = c.button;
        e.release = c.release;
        std::string out = run(e, c.setup);
        EXPECT_NE(out.find(c.history), std::string::npos) << c.setup << "\n" << out;
        if (c.setup.empty()) {
            EXPECT_NE(out.find(std::string("\"button\":") + (c.button == HistoryButton::Back ? "3" : "4")),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find(c.release ? "\"mouseup\"" : "\"mousedown\""), std::string::npos) << out;
        }
    }
}

TEST_F(HistoryButtonScript, NegativeCoordinatesBecomeZero) {
    HistoryButtonEvent e;
    e.x = -5.5;
    e.y = 7.99;
    std::string out = run(e, "");
    EXPECT_NE(out.find(R"("points":[[0,7]])"), std::string::npos) << out;
}

// Presses and releases in order, with the click count each reports and the history buttons held
// after it.
TEST(HistoryButtonClicks, CountsRepeatsOfOneButtonWithinTheDoubleClickTime) {
    struct Step {
        HistoryButton button;
        bool release;
        std::uint32_t time_ms;
        std::int64_t clicks;
        std::uint32_t held;
    };
    constexpr auto B = HistoryButton::Back;
    constexpr auto F = HistoryButton::Forward;
    constexpr std::uint32_t kBack = 1u << 3, kForward = 1u << 4;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a release before any press", {{B, true, 0, 0, 0}}},
        {"double then triple click",
         {{B, false, 1000, 1, kBack},
          {B, true, 1050, 1, 0},
          {B, false, 1200, 2, kBack},
          {B, true, 1250, 2, 0},
          {B, false, 1600, 3, kBack}}},
        {"exactly the double-click time still repeats; one more starts again",
         {{F, false, 0, 1, kForward}, {F, false, 400, 2, kForward}, {F, false, 801, 1, kForward}}},
        {"the other button starts again and both are held",
         {{B, false, 10, 1, kBack},
          {F, false, 20, 1, kBack | kForward},
          {B, true, 30, 1, kForward},
          {B, false, 40, 1, kBack | kForward}}},
        {"the clock wraps between two presses", {{B, false, 0xFFFFFF00u, 1, kBack}, {B, false, 0x00000010u, 2, kBack}}},
    };
    for (const auto& c : cases) {
        HistoryButtonClicks clicks;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const std::int64_t n = s.release ? clicks.release(s.button) : clicks.press(s.button, s.time_ms, 400);
            EXPECT_EQ(n, s.clicks) << c.name << ", step " << i;
            EXPECT_EQ(clicks.held(), s.held) << c.name << ", step " << i;
        }
    }
}

}  // namespace
}  // namespace nesk
