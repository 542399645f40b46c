// Requests of the custom schemes as the engine hands them over: the limits of reading a body,
// and the schemes a handler can never be installed for.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "port/web_view_port.hpp"

namespace nesk {

// The largest request body a scheme handler is handed. Bridge payloads are commands and their
// arguments; a larger body is refused before any of it is copied.
inline constexpr std::size_t kMaxRequestBodyBytes = std::size_t{16} << 20;

// How long the shell waits for the engine to hand over a body. The copy of even the largest
// allowed body takes milliseconds; a read still going after this is ended and the request is
// answered as unreadable, so the window never freezes on one.
inline constexpr std::chrono::milliseconds kBodyReadWait{3000};

// Runs `read` on a thread of its own while the caller waits at most `wait` for it: for engines
// whose body can only be had by blocking calls. A read still going then is left to finish alone
// and its bytes are dropped; like a read that throws or a thread that cannot be started, it
// counts as Unreadable.
BodyRead read_within(std::function<BodyRead()> read, std::chrono::milliseconds wait = kBodyReadWait);

// Whether a request with this method may have a body worth reading: GET and HEAD carry none, so
// asking the engine for one would only cost a read. Methods are compared as written.
bool method_may_carry_body(std::string_view method);

// Schemes the engine serves itself; a handler for one of them can never be installed.
bool engine_reserved_scheme(std::string_view scheme);

}  // namespace nesk
