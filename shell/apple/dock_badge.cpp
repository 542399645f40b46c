#include "shell/apple/dock_badge.hpp"

namespace nesk {

std::optional<std::string> dock_badge_label(AppBadge badge) {
    switch (badge.kind) {
        case AppBadge::Kind::Nothing: return std::nullopt;
        case AppBadge::Kind::Mark: return std::string("\u2022");
        case AppBadge::Kind::Count: return std::to_string(badge.count);
    }
    return std::nullopt;
}

}  // namespace nesk
