// The shell's page script templates and the one renderer that fills them.
#include "shell/script_template.hpp"

#include <gtest/gtest.h>

#include <map>

#include "shell/mouse_buttons.hpp"
#include "shell/script_sources.hpp"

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
        {"inserted text is not scanned again", "__RAW_a__;", {{"a", "__RAW_b__"}, {"b", "no"}}, "__RAW_b__;", {}, {"b"}},
        {"a placeholder without a value stays and is reported",
         "x = __RAW_x__, y = __RAW_y__",
         {{"x", "1"}},
         "x = 1, y = __RAW_y__",
         {"y"},
         {}},
        {"a value without a placeholder is reported", "go()", {{"navigation", "'back'"}}, "go()", {}, {"navigation"}},
    };
    for (const auto& c : cases) {
        const ScriptRendering r = try_render_script(c.script_template, c.values);
        EXPECT_EQ(r.text, c.text) << c.name;
        EXPECT_EQ(r.unfilled, c.unfilled) << c.name;
        EXPECT_EQ(r.unused, c.unused) << c.name;
    }
}

// Every template in shell/scripts/, with the values the shell fills into it: a placeholder left
// unfilled or a value with no placeholder fails here, before any page could see it.
TEST(ScriptTemplate, EveryShellScriptMatchesTheValuesItIsRenderedWith) {
    HistoryButtonEvent release;
    release.release = true;
    const std::map<std::string_view, std::vector<std::vector<ScriptValue>>> rendered_with = {
        {"history_button", {history_button_values(HistoryButtonEvent{}), history_button_values(release)}},
    };
    ASSERT_FALSE(scripts::all.empty());
    for (const auto& script : scripts::all) {
        auto it = rendered_with.find(script.name);
        const std::vector<std::vector<ScriptValue>> value_sets =
            it == rendered_with.end() ? std::vector<std::vector<ScriptValue>>{{}} : it->second;
        for (const auto& values : value_sets) {
            const ScriptRendering r = try_render_script(script.text, values);
            EXPECT_TRUE(r.unfilled.empty()) << script.name << ".js: no value for " << r.unfilled.front();
            EXPECT_TRUE(r.unused.empty()) << script.name << ".js: no placeholder for " << r.unused.front();
        }
    }
    for (const auto& [name, values] : rendered_with) {
        bool known = false;
        for (const auto& script : scripts::all) known = known || script.name == name;
        EXPECT_TRUE(known) << name << " is not a shell script";
    }
}

}  // namespace
}  // namespace nesk
