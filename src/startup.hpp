// The application's main routine: key, context, application build, run.
#pragma once

namespace nesk {

// Runs NESK on the main thread after the process prelude. Never returns: the process ends
// from inside the event loop, or by a fatal report.
[[noreturn]] void run_application_main();

}  // namespace nesk
