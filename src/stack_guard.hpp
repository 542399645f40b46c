// Turns a stack overflow into a fatal report instead of a bare segmentation fault.
#pragma once

namespace nesk {

// Installs the process-wide SIGSEGV/SIGBUS handler (once) and gives the calling thread an
// alternate signal stack, so an overflow of this thread's stack is reported on standard error
// and the process aborts. Faults that are not a stack overflow go to the previous handler.
// Call on every thread the shell starts, as early as possible.
void install_stack_overflow_guard();

// Makes every worker thread started from now on name itself "nesk worker" and install the
// guard before its first task.
void guard_worker_threads();

}  // namespace nesk
