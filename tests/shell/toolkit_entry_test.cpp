// The guard every toolkit callback runs NESK's handlers in.
#include "shell/app/toolkit_entry.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace nesk {
namespace {

TEST(ToolkitEntry, HandsBackWhatTheHandlerAnswers) {
    EXPECT_EQ(from_toolkit([] { return 7; }), 7);
    int calls = 0;
    from_toolkit([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(ToolkitEntryDeathTest, AnEscapingExceptionEndsTheRunWithOneReport) {
    EXPECT_EXIT(from_toolkit([]() -> int { throw std::runtime_error("the menu's model is gone"); }),
                ::testing::KilledBySignal(SIGABRT),
                "fatal error on thread 'main':\nerror while running NESK: the menu's model is gone\n");
    EXPECT_EXIT(from_toolkit([] { throw 42; }), ::testing::KilledBySignal(SIGABRT),
                "error while running NESK: an exception that is not a std::exception\n");
}

}  // namespace
}  // namespace nesk
