// NESK desktop: the process entry.
#include "src/prelude.hpp"
#include "src/stack_guard.hpp"
#include "src/startup.hpp"

int main(int, char**) {
    // The program takes no arguments: whatever it was started with is ignored.
    nesk::run_process_prelude();
    nesk::install_stack_overflow_guard();
    nesk::guard_worker_threads();
    nesk::run_application_main();
}
