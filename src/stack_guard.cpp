#include "src/stack_guard.hpp"

#include "base/worker_pool.hpp"
#include "shell/app/fatal.hpp"
#include "shell/os/os_thread.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace nesk {
namespace {

struct GuardRange {
    std::uintptr_t low = 0;   // lowest address counted as "beyond the stack"
    std::uintptr_t high = 0;  // the stack's lowest usable address
};

thread_local GuardRange t_guard;
thread_local char t_thread_name[64];
struct sigaction g_previous_segv {};
struct sigaction g_previous_bus {};

void write_str(const char* s) {
    std::size_t len = std::strlen(s);
    while (len > 0) {
        ssize_t n = ::write(STDERR_FILENO, s, len);
        if (n <= 0) return;
        s += n;
        len -= static_cast<std::size_t>(n);
    }
}

void chain(const struct sigaction& previous, int sig, siginfo_t* info, void* context) {
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(sig, info, context);
            return;
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(sig);
        return;
    }
    // Default disposition: restore it and return, so the faulting instruction runs again and
    // the kernel ends the process with the original signal.
    signal(sig, SIG_DFL);
}

void on_fault(int sig, siginfo_t* info, void* context) {
    auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (t_guard.high != 0 && addr >= t_guard.low && addr < t_guard.high) {
        // Only async-signal-safe calls from here on.
        write_str("\nthread '");
        write_str(t_thread_name);
        write_str("' has overflowed its stack\nfatal runtime error: stack overflow\n");
        signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    chain(sig == SIGBUS ? g_previous_bus : g_previous_segv, sig, info, context);
}

void install_handler_once() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGSEGV, &action, &g_previous_segv);
        ::sigaction(SIGBUS, &action, &g_previous_bus);
    });
}

}  // namespace

void install_stack_overflow_guard() {
    install_handler_once();

    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (auto stack = os::current_stack()) {
        const std::uintptr_t low_end = stack->lowest;
        const std::size_t guard_size = stack->guard_size;
        // A thread's guard page sits just below its usable stack; the main thread's stack grows
        // on demand down to its limit, below which the kernel keeps a gap of unmapped pages.
        // A fault anywhere in the megabyte below the stack is taken as running off its end.
        t_guard.high = low_end;
        t_guard.low = low_end - std::max(guard_size, page) - (std::size_t{1} << 20);
    }
    std::string name = current_thread_name();
    std::strncpy(t_thread_name, name.c_str(), sizeof t_thread_name - 1);

    // The handler needs a stack of its own: the overflowing one has no room left.
    static thread_local void* alt_stack = nullptr;
    if (alt_stack == nullptr) {
        const std::size_t size = 64 * 1024;
        alt_stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (alt_stack == MAP_FAILED) {
            alt_stack = nullptr;
            return;
        }
        stack_t ss {};
        ss.ss_sp = alt_stack;
        ss.ss_size = size;
        ::sigaltstack(&ss, nullptr);
    }
}

void guard_worker_threads() {
    WorkerPool::set_thread_start_hook([] {
        set_current_thread_name("nesk worker");
        install_stack_overflow_guard();
    });
}

}  // namespace nesk
