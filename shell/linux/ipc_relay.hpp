// Page-message channels on an engine whose script messages carry no frame: each channel's
// handler lives in an isolated script world that only the main frame's relay script reaches.
// The page world hands its text to the relay through a DOM event on the main frame's window, and
// the relay posts it with the main frame's own location.
#pragma once

#include <string>
#include <string_view>

#include "shell/policy/page_message_channel.hpp"

namespace nesk {

// The script world that holds the relays and the message handlers.
inline constexpr const char* kIpcRelayWorld = "nesk-ipc-relay";

// The relay of `channel`, injected at document start into the main frame only, in
// kIpcRelayWorld. It posts {text, url} to the world's handler of that name. A detail that is not
// a string is one the page world did not make through the channel's sender, so it is ignored.
std::string page_message_relay_script(const PageMessageChannel& channel);
inline std::string ipc_relay_script() { return page_message_relay_script(kIpcChannel); }

// The page world's forwarding statements for window.ipc.postMessage; `message` is the text.
// Spliced into the page's channel script, so it ends without a line break.
std::string ipc_forward_js();

}  // namespace nesk
