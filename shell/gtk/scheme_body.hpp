// Reads the body of a custom-scheme request without putting the shell at risk. Why a second
// process does it, what that guarantees and what it cannot: see the top of scheme_body.cpp.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstddef>
#include <sys/types.h>

#include "port/web_view_port.hpp"
#include "shell/app/web_view_scheme_request.hpp"

namespace nesk::gtk {

// The body of `request`: its bytes (empty when it has none); TooLarge when it is longer than
// `max_bytes`, with nothing of it copied; Unreadable when the engine cannot hand it over or has
// not within `wait`. Main thread only, while the request is open.
BodyRead read_scheme_request_body(WebKitURISchemeRequest* request, std::size_t max_bytes = kMaxRequestBodyBytes,
                                  std::chrono::milliseconds wait = kBodyReadWait);

// The reader itself, for its own tests.
enum class ReaderOutcome {
    Done,         // the job returned
    Died,         // the reader died on it (a fault, its stack overflowing, a kill)
    TimedOut,     // still running after the wait: the reader was ended
    Unavailable,  // no reader could be started
};

// Runs `job(data)` in the reader while this thread waits at most `wait`. The job runs on the
// reader's own stack, with this thread's memory, thread-local data included. Main thread only.
ReaderOutcome run_in_body_reader(void (*job)(void*), void* data, std::chrono::milliseconds wait);

// The reader's process id, or 0 while there is none.
pid_t body_reader_pid();

// The lowest address of the reader's stack, or null before the first reader started.
const void* body_reader_stack_base();

}  // namespace nesk::gtk
