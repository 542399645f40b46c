// Checks that every embedded page script of a folder is rendered by the program's own functions
// without a template mismatch: the generated `all` table against a table of renderings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

namespace nesk::testing {

// `render` maps each script's name to a call of the program function that renders it; a script
// without a row fails, and so does a rendering that throws for a placeholder without a value or
// a value without a placeholder.
template <class EmbeddedScripts>
void expect_every_script_rendered(const EmbeddedScripts& all,
                                  const std::map<std::string_view, std::function<void()>>& render) {
    ASSERT_FALSE(all.empty());
    for (const auto& script : all) {
        const auto it = render.find(script.name);
        if (it == render.end()) {
            ADD_FAILURE() << script.name << ".js is not rendered here";
            continue;
        }
        try {
            it->second();
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << script.name << ".js: " << e.what();
        }
    }
    EXPECT_EQ(render.size(), all.size()) << "a row names no embedded script";
}

}  // namespace nesk::testing
