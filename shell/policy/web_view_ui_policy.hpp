// The page's requests both platforms answer the same way without showing anything: new windows
// and a crashed content process.
#pragma once

namespace nesk {

// Whether a request for a new browsing context (window.open, target=_blank) gets a view.
// No new-window handler exists, so no window is ever opened and window.open returns null.
inline constexpr bool kOpensNewWindows = false;

// A crashed or killed content process is recovered by reloading the page from its current URL,
// as often as it happens, without telling the user.
inline constexpr bool kReloadsAfterContentProcessEnds = true;

}  // namespace nesk
