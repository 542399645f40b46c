// The XDG base-directory rules: a relative path in any of the variables is invalid and ignored,
// so the default applies; a list keeps its absolute entries.
#include "shell/linux/base_directories.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nesk {
namespace {

TEST(BaseDirectories, EveryVariableIgnoresARelativePathAndKeepsAnAbsoluteOne) {
    for (const BaseDirectoryVariable& variable : kBaseDirectoryVariables) {
        SCOPED_TRACE(std::string(variable.name));
        EXPECT_EQ(valid_base_directory_value(variable, "/home/u/place"), "/home/u/place");
        for (std::string_view invalid : {"relative", "./here", "../up", "~/tilde", "", " /leading-space"})
            EXPECT_EQ(valid_base_directory_value(variable, invalid), std::nullopt) << invalid;
    }
}

TEST(BaseDirectories, AListKeepsItsAbsoluteEntriesInOrder) {
    const BaseDirectoryVariable list{"XDG_DATA_DIRS", true};
    struct Case {
        std::string_view value;
        std::optional<std::string> kept;
    };
    for (const Case& c : {
             Case{"/usr/local/share:/usr/share", "/usr/local/share:/usr/share"},
             Case{"share:/usr/share:./x", "/usr/share"},
             Case{"/a::/b:", "/a:/b"},
             Case{"a:b", std::nullopt},
             Case{":", std::nullopt},
         }) {
        EXPECT_EQ(valid_base_directory_value(list, c.value), c.kept) << c.value;
    }
    // A single folder is never split: a ':' is part of its name.
    EXPECT_EQ(valid_base_directory_value({"XDG_DATA_HOME", false}, "/a:b"), "/a:b");
}

TEST(BaseDirectories, OnlyVariablesWithSomethingInvalidChange) {
    const std::map<std::string, std::string> environment{
        {"XDG_DATA_HOME", "data"},             // relative: unset, the default applies
        {"XDG_CACHE_HOME", "/home/u/.cache"},  // valid: untouched
        {"XDG_RUNTIME_DIR", "run/user"},
        {"XDG_CONFIG_DIRS", "etc:/etc/xdg"},  // keeps what is valid
        {"XDG_STATE_HOME", ""},               // empty counts as unset
        {"HOME", "relative-home"},            // not one of them
    };
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        auto found = environment.find(std::string(name));
        return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    EXPECT_EQ(base_directory_environment_changes(lookup), (std::vector<EnvironmentChange>{
                                                              {"XDG_DATA_HOME", std::nullopt},
                                                              {"XDG_STATE_HOME", std::nullopt},
                                                              {"XDG_RUNTIME_DIR", std::nullopt},
                                                              {"XDG_CONFIG_DIRS", "/etc/xdg"},
                                                          }));
    EXPECT_TRUE(base_directory_environment_changes([](std::string_view) { return std::nullopt; }).empty());
}

}  // namespace
}  // namespace nesk
