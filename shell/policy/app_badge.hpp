// The application badge that the web client sets through the web's Badging API
// (navigator.setAppBadge, navigator.clearAppBadge): which pages get the API and what they send to
// the shell. What the icon keeps across the run is shell/app/app_badge_state.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/policy/page_message_channel.hpp"
#include "port/app_badge.hpp"

namespace nesk {

// The page-message channel of the badge, apart from the bridge's "ipc": its texts are no bridge
// requests and never meet the access tables.
inline constexpr PageMessageChannel kAppBadgeChannel{"appBadge", "__nesk_app_badge__"};

// The page script, for the main frame only: defines navigator.setAppBadge and
// navigator.clearAppBadge in documents of `web_origin` and nowhere else. `send_js` is the web
// view's expression for a function that sends one text on kAppBadgeChannel
// (relayed_send_js or webkit_send_js of it). None when
// `web_origin` names no origin, as no page is then the web client's.
std::optional<std::string> app_badge_script(std::string_view web_origin, std::string_view send_js);

// What a page asked the icon to show: a text posted on kAppBadgeChannel by the frame at
// `frame_url`. Only the main frame of the web client's origin is heard, the rule that decides
// notifications and the camera too; a text the page script never sends is ignored as well.
std::optional<AppBadge> app_badge_request(std::string_view text, std::string_view frame_url, bool main_frame,
                                          std::string_view web_origin);

}  // namespace nesk
