// The one renderer that fills page script templates, and the shell's templates as the shell
// really renders them.
#include "base/script_template.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "shell/policy/app_badge.hpp"
#include "shell/linux/desktop_notification.hpp"
#include "shell/linux/ipc_relay.hpp"
#include "shell/policy/mouse_buttons.hpp"
#include "shell/policy/page_notifications.hpp"
#include "shell/scripts/script_sources.hpp"
#include "tests/every_script_rendered.hpp"

namespace nesk {
namespace {

TEST(ScriptTemplate, FillsEveryPlaceholderOnceAndReportsMismatches) {
    struct Case {
        const char* name;
        std::string_view script_template;
        std::vector<ScriptValue> values;
        std::string text;
        std::vector<std::string> unfilled;
        std::vector<std::string> unused;
    } cases[] = {
        {"no placeholders", "f('__x__', __RAW_)", {}, "f('__x__', __RAW_)", {}, {}},
        {"names with underscores, used twice",
         "a(__RAW_click_count__, __RAW_x__, __RAW_click_count__)",
         {{"click_count", "2"}, {"x", "7"}},
         "a(2, 7, 2)",
         {},
         {}},
        {"inserted text is not scanned again",
         "__RAW_a__;",
         {{"a", "__RAW_b__"}, {"b", "no"}},
         "__RAW_b__;",
         {},
         {"b"}},
        {"a placeholder without a value stays and is reported",
         "x = __RAW_x__, y = __RAW_y__",
         {{"x", "1"}},
         "x = 1, y = __RAW_y__",
         {"y"},
         {}},
        {"a value without a placeholder is reported", "go()", {{"navigation", "'back'"}}, "go()", {}, {"navigation"}},
        {"JSON values go through JSON.parse with backslash and quote escaped, raw ones as they are",
         "a=__TEMPLATE_v__; b=__TEMPLATE_v__; c=__RAW_r__; d=__RAW_unknown__; e=__",
         {{"v", "\"it's \\\\ ok\""}, {"r", "__TEMPLATE_v__"}},
         "a=JSON.parse('\"it\\'s \\\\\\\\ ok\"'); b=JSON.parse('\"it\\'s \\\\\\\\ ok\"'); "
         "c=__TEMPLATE_v__; d=__RAW_unknown__; e=__",
         {"unknown"},
         {}},
        {"a placeholder begins at the last two underscores",
         "___RAW_x__ __TEMPLATE_",
         {{"x", "1"}},
         "_1 __TEMPLATE_",
         {},
         {}},
    };
    for (const auto& c : cases) {
        const ScriptRendering r = try_render_script(c.script_template, c.values);
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(r.unfilled, c.unfilled) << c.name;
        EXPECT_EQ(r.unused, c.unused) << c.name;
        // The checked form writes the same text, or refuses a template and values that do not match.
        const ScriptTemplate split(c.script_template);
        if (c.unfilled.empty() && c.unused.empty()) {
            EXPECT_EQ(split.render(c.values), c.text) << c.name;
        } else {
            EXPECT_THROW(split.render(c.values), std::logic_error) << c.name;
        }
    }
}

TEST(ScriptTemplate, AnExpressionLeavesOutTheLineBreakThatEndsItsFile) {
    EXPECT_EQ(ScriptTemplate::expression("f(__RAW_a__)\r\n\n").render({{"a", "1"}}), "f(1)");
    EXPECT_EQ(ScriptTemplate("f()\n").render(), "f()\n");
}

// Every template in shell/scripts/, rendered by the shell's own functions with the values they
// pass: a placeholder left unfilled or a value with no placeholder throws here, before any page
// could see it. A new script needs its row.
TEST(ScriptTemplate, EveryShellScriptMatchesTheValuesItIsRenderedWith) {
    const std::map<std::string_view, std::function<void()>> render_as_the_shell_does = {
        {"app_badge", [] { app_badge_script("https://app.example/", "send"); }},
        {"history_button",
         [] {
             HistoryButtonEvent release;
             release.release = true;
             release.button = HistoryButton::Forward;
             history_button_script(HistoryButtonEvent{});
             history_button_script(release);
         }},
        {"ipc_forward", [] { ipc_forward_js(); }},
        {"ipc_relay", [] { ipc_relay_script(); }},
        {"notification", [] { notification_script("https://app.example/", "send", NotificationPermission::Granted); }},
        {"notification_receive",
         [] {
             notification_event_script(PageKey{"doc", 1}, PageNotificationEvent::Click);
             notification_permission_script(NotificationPermission::Denied, true);
         }},
        {"page_message_relayed_send", [] { relayed_send_js(kAppBadgeChannel); }},
        {"page_message_webkit_send", [] { webkit_send_js(kNotificationChannel); }},
        {"settled_notification_permission", [] { settled_notification_permission_script(); }},
    };
    ::nesk::testing::expect_every_script_rendered(scripts::all, render_as_the_shell_does);
}

}  // namespace
}  // namespace nesk
