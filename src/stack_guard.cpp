#include "src/stack_guard.hpp"

#include "base/worker_pool.hpp"
#include "shell/app/fatal.hpp"
#include "shell/os/os_thread.hpp"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace nesk {
namespace {

// The guarded threads, in a table of fixed size that the handler reads, not in thread_local
// variables: on macOS a thread_local is allocated, with malloc, on a thread's first use of it, so
// a handler reading one on a thread that never set it (a fault inside malloc itself, say) could
// deadlock. Entries are only added; the threads the shell guards live as long as the process.
struct GuardEntry {
    std::atomic<bool> ready{false};
    pthread_t thread{};
    std::uintptr_t low = 0;   // lowest address counted as "beyond the stack"
    std::uintptr_t high = 0;  // the stack's lowest usable address
    char thread_name[64] = {};
};
constexpr std::size_t kMaxGuardedThreads = 64;
GuardEntry g_guards[kMaxGuardedThreads];
std::atomic<std::size_t> g_guard_count{0};

// The entry of the calling thread, a new one on its first call; none when the table is full
// (that thread's overflow is then an ordinary fault).
GuardEntry* own_guard_entry() {
    const pthread_t self = pthread_self();
    const std::size_t count = std::min(g_guard_count.load(std::memory_order_acquire), kMaxGuardedThreads);
    for (std::size_t i = 0; i < count; ++i) {
        if (g_guards[i].ready.load(std::memory_order_acquire) && pthread_equal(g_guards[i].thread, self))
            return &g_guards[i];
    }
    const std::size_t slot = g_guard_count.fetch_add(1, std::memory_order_acq_rel);
    if (slot >= kMaxGuardedThreads) return nullptr;
    g_guards[slot].thread = self;
    return &g_guards[slot];
}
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
    // Only async-signal-safe calls, and no thread_local, from here on.
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const pthread_t self = pthread_self();
    const std::size_t count = std::min(g_guard_count.load(std::memory_order_acquire), kMaxGuardedThreads);
    for (std::size_t i = 0; i < count; ++i) {
        const GuardEntry& entry = g_guards[i];
        if (!entry.ready.load(std::memory_order_acquire) || !pthread_equal(entry.thread, self)) continue;
        if (entry.high != 0 && addr >= entry.low && addr < entry.high) {
            write_str("\nthread '");
            write_str(entry.thread_name);
            write_str("' has overflowed its stack\nfatal runtime error: stack overflow\n");
            signal(SIGABRT, SIG_DFL);
            std::abort();
        }
        break;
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
    if (GuardEntry* entry = own_guard_entry()) {
        entry->ready.store(false, std::memory_order_release);
        if (auto stack = os::current_stack()) {
            const std::uintptr_t low_end = stack->lowest;
            const std::size_t guard_size = stack->guard_size;
            // A thread's guard page sits just below its usable stack; the main thread's stack
            // grows on demand down to its limit, below which the kernel keeps a gap of unmapped
            // pages. A fault anywhere in the megabyte below the stack is taken as running off
            // its end.
            entry->high = low_end;
            entry->low = low_end - std::max(guard_size, page) - (std::size_t{1} << 20);
        }
        std::string name = current_thread_name();
        std::strncpy(entry->thread_name, name.c_str(), sizeof entry->thread_name - 1);
        entry->ready.store(true, std::memory_order_release);
    }

    // The handler needs a stack of its own: the overflowing one has no room left.
    static thread_local void* alt_stack = nullptr;
    if (alt_stack == nullptr) {
        const std::size_t size = 64 * 1024;
        alt_stack = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (alt_stack == MAP_FAILED) {
            alt_stack = nullptr;
            return;
        }
        stack_t ss{};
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
