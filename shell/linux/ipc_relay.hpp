// The "ipc" page-message channel on an engine whose script messages carry no frame: the handler
// lives in an isolated script world that only the main frame's relay script reaches. The page
// world hands its text to the relay through a DOM event ("__nesk_ipc_message__" on the main
// frame's window), and the relay posts it with the main frame's own location.
#pragma once

#include <string>

namespace nesk {

// The script world that holds the relay and the message handler.
inline constexpr const char* kIpcRelayWorld = "nesk-ipc-relay";

// The relay, injected at document start into the main frame only, in kIpcRelayWorld. It posts
// {text, url} to the world's "ipc" handler. A detail that is not a string is one the page world
// did not make through window.ipc, so it is ignored.
std::string ipc_relay_script();

// The page world's forwarding statements for window.ipc.postMessage; `message` is the text.
// Spliced into the page's channel script, so it ends without a line break.
std::string ipc_forward_js();

}  // namespace nesk
