#include "access/label_glob.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nesk::access {
namespace {

TEST(LabelGlob, MatchesLikeFnmatchWithoutFlags) {
    struct Case {
        std::string pattern;
        std::string label;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"main", "main", true},
        {"main", "Main", false},
        {"main", "main2", false},
        {"*", "", true},
        {"*", "anything/with/slashes", true},  // no FNM_PATHNAME
        {"*", ".hidden", true},                // no FNM_PERIOD
        {"win-?", "win-1", true},
        {"win-?", "win-", false},
        {"win-?", "win-12", false},
        {"[mw]ain", "wain", true},
        {"[!m]ain", "main", false},
        {"[a-c]*", "build", true},
        {"[a-c]*", "debug", false},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"pre*post", "pre-middle-post", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelGlob(c.pattern).matches(c.label), c.matches) << c.pattern << " vs " << c.label;
    }
}

TEST(LabelGlob, NulBytesNeverMatch) {
    using namespace std::string_literals;
    EXPECT_FALSE(LabelGlob("main").matches("main\0evil"s));
    EXPECT_FALSE(LabelGlob("*"s).matches("a\0b"s));
    EXPECT_FALSE(LabelGlob("ma\0*"s).matches("ma"));
}

}  // namespace
}  // namespace nesk::access
