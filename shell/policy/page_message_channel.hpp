// A named channel the page posts texts on (the bridge's "ipc", the badge's), outside any request.
#pragma once

#include <string_view>

namespace nesk {

// One channel: the message handler's name, and the DOM event that carries a text to its relay.
struct PageMessageChannel {
    const char* name;
    std::string_view event;
};

}  // namespace nesk
