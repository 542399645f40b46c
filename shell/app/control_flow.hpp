// What the event loop does once it has nothing left to handle: sleep, spin, sleep until, or end.
#pragma once

#include <chrono>

namespace nesk {

struct ControlFlow {
    enum class Kind { Wait, Poll, WaitUntil, Exit };
    using Clock = std::chrono::steady_clock;

    Kind kind = Kind::Wait;
    Clock::time_point until{};  // WaitUntil only
    int exit_code = 0;          // Exit only

    static ControlFlow wait() { return {}; }
    static ControlFlow poll() { return {Kind::Poll}; }
    static ControlFlow wait_until(Clock::time_point t) { return {Kind::WaitUntil, t}; }
    static ControlFlow exit(int code) { return {Kind::Exit, {}, code}; }

    bool is_exit() const { return kind == Kind::Exit; }
    bool operator==(const ControlFlow&) const = default;
};

}  // namespace nesk
