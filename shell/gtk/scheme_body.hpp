// Reads the body of a custom-scheme request without putting the shell at risk. Why a second
// process does it, what that guarantees and what it cannot: see the top of scheme_body.cpp.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>

#include "port/web_view_port.hpp"
#include "shell/app/web_view_scheme_request.hpp"

namespace nesk::gtk {

// The body of `request`: its bytes (empty when it has none); TooLarge when it is longer than
// `max_bytes`, with nothing of it copied; Unreadable when the engine cannot hand it over or has
// not within `wait`. Main thread only, while the request is open.
BodyRead read_scheme_request_body(WebKitURISchemeRequest* request, std::size_t max_bytes = kMaxRequestBodyBytes,
                                  std::chrono::milliseconds wait = kBodyReadWait);

}  // namespace nesk::gtk
