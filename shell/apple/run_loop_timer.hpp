// The platform run loop's wake-up timer and hook order, from the event loop's sleep timeout.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

namespace nesk {

// The after-wake hook runs before every other observer of the run loop, the before-sleep hook
// after every other one, so each sees the whole of the iteration it frames.
inline constexpr std::int64_t kAfterWakeHookOrder = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kBeforeSleepHookOrder = std::numeric_limits<std::int64_t>::max();

// The timer's next fire date in seconds on the run loop's clock, where `now` is the current
// time: the largest finite date (never) when the loop may sleep until woken, the most negative
// one (at once) when it must not sleep, otherwise `now` plus the timeout.
double timer_fire_date(std::optional<std::chrono::milliseconds> sleep_timeout, double now);

}  // namespace nesk
