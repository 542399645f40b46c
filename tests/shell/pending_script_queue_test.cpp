// Scripts evaluated before the first commit wait for it; later ones run at once.
#include "shell/policy/pending_script_queue.hpp"

#include <gtest/gtest.h>

namespace nesk {
namespace {

TEST(PendingScriptQueue, QueuedUntilTheFirstCommitThenImmediate) {
    std::vector<std::string> ran;
    PendingScriptQueue queue([&](const std::string& s) { ran.push_back(s); });
    EXPECT_TRUE(queue.present());
    queue.evaluate("a");
    queue.evaluate("b");
    EXPECT_TRUE(ran.empty());

    queue.navigation_committed("about:blank");  // what a failed first load leaves
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(queue.present());

    queue.navigation_committed("https://app.example/");
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(queue.present());

    queue.evaluate("c");
    queue.navigation_committed("https://app.example/next");  // a second commit replays nothing
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PendingScriptQueue, AScriptEvaluatedWhileFlushingRunsAtOnce) {
    std::vector<std::string> ran;
    PendingScriptQueue* self = nullptr;
    PendingScriptQueue queue([&](const std::string& s) {
        ran.push_back(s);
        if (s == "first") self->evaluate("nested");
    });
    self = &queue;
    queue.evaluate("first");
    queue.evaluate("second");
    queue.navigation_committed("https://app.example/");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested", "second"}));
}

}  // namespace
}  // namespace nesk
