// The application badge across the run, whichever desktop shows it.
#pragma once

#include <optional>

#include "port/app_badge.hpp"

namespace nesk {

// The badge across the run: the icon keeps what the page set last, through navigations, reloads
// and a restarted web process, until the page sets another or NESK quits. A badge set again is
// shown again, so that a dock started since then hears it too.
class AppBadgeState {
public:
    // The icon now shows `badge`.
    void shown(AppBadge badge) { shown_ = badge; }
    // What the icon shows now, for a dock that asks.
    AppBadge current() const { return shown_; }
    // NESK quits: what the icon is to show so that no badge outlives it; none when it shows none.
    std::optional<AppBadge> quit();

private:
    AppBadge shown_;
};

}  // namespace nesk
