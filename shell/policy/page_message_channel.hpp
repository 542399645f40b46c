// A named channel the page posts texts on (the bridge's "ipc", the badge's, the notifications'),
// outside any request.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

// One channel: the message handler's name, and the DOM event that carries a text to its relay.
struct PageMessageChannel {
    const char* name;
    std::string_view event;
};

// The bridge's "ipc" channel.
inline constexpr PageMessageChannel kIpcChannel{"ipc", "__nesk_ipc_message__"};

// A page script's expression for a function that sends one text on `channel`:
// - on an engine whose messages go through a relay (kIpcRelayWorld), as the channel's DOM event;
std::string relayed_send_js(const PageMessageChannel& channel);
// - on an engine whose script messages tell their frame (WebKit on macOS), to its handler.
std::string webkit_send_js(const PageMessageChannel& channel);

}  // namespace nesk
