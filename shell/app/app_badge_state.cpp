#include "shell/app/app_badge_state.hpp"

namespace nesk {

std::optional<AppBadge> AppBadgeState::quit() {
    if (shown_ == AppBadge{}) return std::nullopt;
    shown_ = AppBadge{};
    return shown_;
}

}  // namespace nesk
