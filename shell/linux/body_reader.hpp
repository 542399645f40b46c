// A long-lived reader process that shares this process's memory and runs one job at a time while
// the main thread waits, for engine code that may fault: a fault, a hang or a stack overflow
// ends the reader, never the shell. How, and what it guarantees: body_reader.cpp.
#pragma once

#include <chrono>
#include <sys/types.h>

namespace nesk {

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

}  // namespace nesk
