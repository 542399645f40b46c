// The process prelude: sane standard descriptors and signal dispositions before anything else.
#pragma once

namespace nesk {

// Reopens standard input, output and error on "/dev/null" where they are closed (aborting
// silently if that is impossible), and ignores SIGPIPE so writes to a closed pipe fail instead
// of ending the process.
void run_process_prelude();

}  // namespace nesk
