// Reads the body of a custom-scheme request without putting the UI process at risk.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace nesk::gtk {

// The request's body bytes (empty when it has none), or absent when the engine cannot hand
// them over.
//
// The engine's own body reader crashes the process when the page sent a Blob (or FormData
// holding a Blob or File): the blob's bytes live in another process and cannot be resolved
// here, and nothing in the headers tells such a body from plain bytes. So the reading is done
// by a long-lived child process that shares this process's memory and runs only while the
// calling thread waits for it: the bytes land directly in the result, and a child that dies
// on a body takes only itself down (the next request starts a new one). Main thread only.
std::optional<std::vector<std::uint8_t>> read_scheme_request_body(WebKitURISchemeRequest* request);

}  // namespace nesk::gtk
