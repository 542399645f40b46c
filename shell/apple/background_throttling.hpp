// How much a web view keeps running while its window is hidden, as the engine's
// inactive-scheduling policy value.
#pragma once

#include "config/window_spec.hpp"

namespace nesk {

// suspend 0, throttle 1, disabled (no throttling at all) 2.
int inactive_scheduling_policy(BackgroundThrottling throttling);

}  // namespace nesk
