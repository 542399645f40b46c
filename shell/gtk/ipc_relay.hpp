// The "ipc" page-message channel on WebKitGTK. Script messages there carry no frame, so the
// handler lives in an isolated script world that only the main frame's relay script reaches:
// the page world hands its text to the relay through a DOM event, and the relay posts it with
// the main frame's own location.
#pragma once

#include <string_view>

namespace nesk::gtk {

// The script world that holds the relay and the message handler.
inline constexpr const char* kIpcRelayWorld = "nesk-ipc-relay";

// The DOM event on the main frame's window that carries a text from the page world.
inline constexpr std::string_view kIpcRelayEvent = "__nesk_ipc_message__";

// The page world's forwarding statements for window.ipc.postMessage; `message` is the text.
inline constexpr std::string_view kIpcForwardJs =
    "window.dispatchEvent(new CustomEvent('__nesk_ipc_message__', { detail: String(message) }))";

// The relay, injected at document start into the main frame only, in kIpcRelayWorld.
// It posts {text, url} to the world's "ipc" handler. A detail that is not a string is one the
// page world did not make through window.ipc, so it is ignored.
inline constexpr std::string_view kIpcRelayScript = R"JS(;(function () {
  const post = window.webkit.messageHandlers.ipc.postMessage.bind(window.webkit.messageHandlers.ipc)
  const location = window.location
  window.addEventListener('__nesk_ipc_message__', function (event) {
    if (typeof event.detail !== 'string') return
    post({ text: event.detail, url: location.href })
  }, true)
})()
)JS";

}  // namespace nesk::gtk
