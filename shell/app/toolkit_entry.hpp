// The one guard for calls a toolkit makes into NESK: a GTK signal handler or GSource callback,
// an AppKit delegate method, action or view override. Nothing may unwind through the toolkit's C
// or Objective-C frames (it would end the program in std::terminate with no word of NESK's), so
// an exception that reaches this guard ends the run with NESK's own report: the line
// "error while running NESK: <what>" on standard error, then SIGABRT (fail_run), on every
// platform alike.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "shell/app/fatal.hpp"

namespace nesk {

template <class F>
std::invoke_result_t<F&> from_toolkit(F&& call) noexcept {
    try {
        return call();
    } catch (const std::exception& e) {
        fail_run(e.what());
    } catch (...) {
        fail_run("an exception that is not a std::exception");
    }
}

}  // namespace nesk
