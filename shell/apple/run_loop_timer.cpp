#include "shell/apple/run_loop_timer.hpp"

namespace nesk {

double timer_fire_date(std::optional<std::chrono::milliseconds> sleep_timeout, double now) {
    if (!sleep_timeout) return std::numeric_limits<double>::max();
    if (sleep_timeout->count() <= 0) return std::numeric_limits<double>::lowest();
    return now + std::chrono::duration<double>(*sleep_timeout).count();
}

}  // namespace nesk
