// Fatal reports: an unrecoverable failure is written to standard error, naming the thread it
// happened on, and the process aborts with SIGABRT without any clean-up.
#pragma once

#include <string>
#include <string_view>

namespace nesk {

// Names the calling thread. The full name is kept for reports; the kernel keeps at most 15
// bytes of it, which is what debuggers and `ps` show.
void set_current_thread_name(std::string name);

// The calling thread's name: the one set above, else "main" on the main thread, else the
// kernel's name for it.
std::string current_thread_name();

// True on the process's main thread.
bool on_main_thread();

// Writes the report whose message line is `message_line`, then aborts. Never returns.
[[noreturn]] void fatal(std::string_view message_line);

// Ends the program with the report of a failure while NESK runs: "error while running NESK: "
// and the reason.
[[noreturn]] void fail_run(std::string_view reason);

// Fatal unless called on the main thread; `what` names the operation in the report.
void assert_main_thread(std::string_view what);

}  // namespace nesk
