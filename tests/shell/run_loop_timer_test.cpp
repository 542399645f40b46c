// The run loop's wake-up timer from the event loop's sleep timeout.
#include "shell/apple/run_loop_timer.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace nesk {
namespace {

using std::chrono::milliseconds;

TEST(RunLoopTimer, FireDates) {
    const double now = 700000000.25;
    EXPECT_EQ(timer_fire_date(std::nullopt, now), std::numeric_limits<double>::max());
    EXPECT_EQ(timer_fire_date(milliseconds(0), now), std::numeric_limits<double>::lowest());
    EXPECT_DOUBLE_EQ(timer_fire_date(milliseconds(1500), now), now + 1.5);
    EXPECT_DOUBLE_EQ(timer_fire_date(milliseconds(1), now), now + 0.001);
}

}  // namespace
}  // namespace nesk
