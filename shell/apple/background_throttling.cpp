#include "shell/apple/background_throttling.hpp"

namespace nesk {

int inactive_scheduling_policy(BackgroundThrottling throttling) {
    switch (throttling) {
        case BackgroundThrottling::Suspend: return 0;
        case BackgroundThrottling::Throttle: return 1;
        case BackgroundThrottling::Disabled: return 2;
    }
    return 0;
}

}  // namespace nesk
