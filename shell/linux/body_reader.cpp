// The body reader's process: the GTK adapter runs the engine's body accessor in it (why:
// shell/gtk/scheme_body.cpp). Toolkit-free: it runs any job.
//
// How. A long-lived child process, cloned with CLONE_VM so it shares this process's memory,
// runs the job instead of the main thread. It runs only while the main thread waits (asleep, or
// yielding without touching anything thread-local), because it also shares the main thread's
// thread-local area (errno, allocator caches): the main thread sets a shared state word to
// "job", wakes the reader with a futex and steps aside until the word changes; the reader
// runs the job (reading a body straight into the main thread's buffer), sets "done" and wakes
// it. The kernel clears the word and wakes a sleeper when the reader exits
// (CLONE_CHILD_CLEARTID), so watching the one word sees both the answer and the reader's death.
// The reader is kept on the CPU the main thread runs on: waking it then needs no other CPU
// (waking a task on an idle CPU costs tens of microseconds on a virtual machine, which was most
// of a hand-over), it runs as soon as the main thread yields, and the main thread runs again as
// soon as the reader goes back to sleep. A hand-over costs two context switches on one CPU, no
// pipe and no poll. The main thread keeps every signal blocked while the reader may run, so no
// handler of its own runs on the shared thread-local area. A reader that faults (the engine's
// Blob case) leaves through its own fault handler, on its own signal stack; only it ends, and
// the next job gets a new one.
//
// What it guarantees.
// - Every job gets an outcome: done, died, timed out, or no reader to run it.
// - The main thread waits at most the given time for a job, then ends the reader; it is never
//   stuck behind a job (only behind a lock, as below).
// - The reader's stack sits above an unmapped guard page: running off it faults in the reader
//   instead of writing over the shell's memory. A reader never outlives the shell: it is
//   killed when the thread that started it ends.
//
// What it cannot guarantee. The reader and the shell share one memory: code that corrupts
// memory before it faults has corrupted the shell's too, and a reader ended while it held a
// lock the shell also takes (the allocator's, say) leaves that lock held. The engine's Blob
// fault is a read of a missing registry before any lock is taken, so neither happens for it;
// the wait bound covers a reader that merely hangs.
#include "shell/linux/body_reader.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace nesk {

namespace {

// The engine's reader runs deep WebKit and GLib code; this is far more than it needs.
constexpr std::size_t kReaderStackSize = std::size_t{1} << 20;
constexpr long kFaulted = 70;

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// The shared state word. The kernel writes kGone (0) when the reader exits.
enum : std::uint32_t { kGone = 0, kStarting = 1, kIdle = 2, kJob = 3, kDone = 4 };

struct Reader {
    pid_t pid = 0;
    // Its type is what the kernel clears on the reader's exit; both sides use it as a futex.
    std::atomic<std::uint32_t> state{kGone};
    // The job; written by the main thread before it hands the job over.
    void (*job)(void*) = nullptr;
    void* data = nullptr;
    // The CPU the reader is kept on; -1 when it may run on any.
    int cpu = -1;
};

Reader g_reader;  // main thread only
void* g_stack_base = nullptr;

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(pid_t));

// System calls that never touch errno, which the reader may be using at the same moment.
long quiet_syscall(long number, long a = 0, long b = 0, long c = 0, long d = 0) {
#if defined(__x86_64__)
    long result;
    register long r10 __asm__("r10") = d;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = a;
    register long x1 __asm__("x1") = b;
    register long x2 __asm__("x2") = c;
    register long x3 __asm__("x3") = d;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
#else
    const int saved = errno;
    const long result = ::syscall(number, a, b, c, d);
    errno = saved;
    return result;
#endif
}

// Not private futex operations: the kernel's wake on the reader's exit is a shared one.
void futex_wake(std::atomic<std::uint32_t>& word) {
    quiet_syscall(SYS_futex, reinterpret_cast<long>(&word), FUTEX_WAKE, 1);
}

void futex_wait(std::atomic<std::uint32_t>& word, std::uint32_t seen, const timespec* timeout) {
    quiet_syscall(SYS_futex, reinterpret_cast<long>(&word), FUTEX_WAIT, seen, reinterpret_cast<long>(timeout));
}

void set_signal_mask(const sigset_t* mask, sigset_t* previous) {
    quiet_syscall(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(mask), reinterpret_cast<long>(previous),
                  sizeof(unsigned long));
}

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps while the state is `seen`, at most until `deadline_ns`; returns the state then.
std::uint32_t wait_while(Reader& r, std::uint32_t seen, std::int64_t deadline_ns) {
    for (;;) {
        const std::uint32_t now_state = r.state.load(std::memory_order_acquire);
        if (now_state != seen) return now_state;
        const std::int64_t left = deadline_ns - monotonic_ns();
        if (left <= 0) return now_state;
        const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        futex_wait(r.state, seen, &timeout);
    }
}

// Keeps the reader on the CPU this thread is on, so that waking it queues it right here.
// Changes only when this thread has moved since the last hand-over.
void keep_on_this_cpu(Reader& r) {
    const int cpu = ::sched_getcpu();
    if (cpu < 0 || cpu == r.cpu) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    r.cpu = quiet_syscall(SYS_sched_setaffinity, r.pid, sizeof one, reinterpret_cast<long>(&one)) == 0 ? cpu : -1;
}

// Yields to the reader while the state is `seen`. A read that takes longer than a quick one
// (kYieldFor) is waited for asleep, at most until `deadline_ns`; returns the state then.
constexpr std::int64_t kYieldFor = 2'000'000;
std::uint32_t yield_while(Reader& r, std::uint32_t seen, std::int64_t deadline_ns) {
    const std::int64_t stop_yielding = std::min(deadline_ns, monotonic_ns() + kYieldFor);
    for (;;) {
        const std::uint32_t now_state = r.state.load(std::memory_order_acquire);
        if (now_state != seen) return now_state;
        if (monotonic_ns() >= stop_yielding) return wait_while(r, seen, deadline_ns);
        quiet_syscall(SYS_sched_yield);
    }
}

// A fault in the reader ends the reader at once. Exiting from the handler (instead of dying
// of the signal) keeps the kernel's core-dump path out of it. The raw system call is not
// marked noreturn, so no sanitizer tries to unwind a stack it does not know.
void leave_quietly(int) { ::syscall(SYS_exit, kFaulted); }

alignas(16) char g_signal_stack[64 * 1024];

int reader_main(void* data) {
    auto& r = *static_cast<Reader*>(data);
    // Only faults are let through, so no handler of the main process ever runs here and no
    // system call is interrupted. The dispositions and limits set here are the reader's own.
    sigset_t all;
    sigfillset(&all);
    for (int sig : kFaultSignals) sigdelset(&all, sig);
    set_signal_mask(&all, nullptr);
    // Its own stack for the fault handler, so even a stack overflow leaves through it.
    stack_t signal_stack{};
    signal_stack.ss_sp = g_signal_stack;
    signal_stack.ss_size = sizeof g_signal_stack;
    ::sigaltstack(&signal_stack, nullptr);
    struct sigaction quiet {};
    quiet.sa_handler = &leave_quietly;
    quiet.sa_flags = SA_ONSTACK;
    sigemptyset(&quiet.sa_mask);
    for (int sig : kFaultSignals) ::sigaction(sig, &quiet, nullptr);
    struct rlimit no_core {
        0, 0
    };
    ::setrlimit(RLIMIT_CORE, &no_core);
    // It ends with the thread that started it, whatever way that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    r.state.store(kIdle, std::memory_order_release);
    futex_wake(r.state);
    for (;;) {
        std::uint32_t seen;
        while ((seen = r.state.load(std::memory_order_acquire)) != kJob) futex_wait(r.state, seen, nullptr);
        r.job(r.data);
        r.state.store(kDone, std::memory_order_release);
        futex_wake(r.state);
    }
}

// The reader's stack, with an unmapped guard page below it; mapped once and reused.
void* reader_stack_top() {
    static void* top = []() -> void* {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* p = ::mmap(nullptr, page + kReaderStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        if (::mprotect(p, page, PROT_NONE) != 0) {
            ::munmap(p, page + kReaderStackSize);
            return nullptr;
        }
        g_stack_base = static_cast<char*>(p) + page;
        return static_cast<char*>(p) + page + kReaderStackSize;
    }();
    return top;
}

// Ends the reader if it is still there, collects it and forgets it.
void bury(Reader& r) {
    ::kill(r.pid, SIGKILL);
    while (::waitpid(r.pid, nullptr, __WALL) < 0 && errno == EINTR) {}
    r.pid = 0;
    r.cpu = -1;
    r.state.store(kGone, std::memory_order_relaxed);
}

// A forked copy of this process has no reader of its own; its first body starts one.
void forget_reader_after_fork() {
    g_reader.pid = 0;
    g_reader.cpu = -1;
    g_reader.state.store(kGone, std::memory_order_relaxed);
}

// Starts a reader and waits until it is ready. Called with every signal blocked.
bool start_reader(Reader& r, std::int64_t deadline_ns) {
    void* top = reader_stack_top();
    if (top == nullptr) return false;
    static const bool fork_handled = ::pthread_atfork(nullptr, nullptr, &forget_reader_after_fork) == 0;
    (void)fork_handled;
#if defined(__SANITIZE_ADDRESS__)
    // A reader that died mid-call left its frames' red zones on the stack it shared with this one.
    __asan_unpoison_memory_region(g_stack_base, kReaderStackSize);
#endif
    r.state.store(kStarting, std::memory_order_relaxed);
    const pid_t pid = ::clone(&reader_main, top, CLONE_VM | CLONE_FILES | CLONE_FS | CLONE_CHILD_CLEARTID, &r, nullptr,
                              nullptr, reinterpret_cast<pid_t*>(&r.state));
    if (pid < 0) {
        r.state.store(kGone, std::memory_order_relaxed);
        return false;
    }
    r.pid = pid;
    if (wait_while(r, kStarting, deadline_ns) != kIdle) {
        bury(r);
        return false;
    }
    return true;
}

// A body read inside the reader: small bodies in one pass, larger ones measured first.

}  // namespace

ReaderOutcome run_in_body_reader(void (*job)(void*), void* data, std::chrono::milliseconds wait) {
    Reader& r = g_reader;
    const std::int64_t deadline = monotonic_ns() + std::chrono::nanoseconds(wait).count();

    sigset_t all, previous;
    sigfillset(&all);
    set_signal_mask(&all, &previous);
    ReaderOutcome outcome = ReaderOutcome::Unavailable;
    if (r.pid != 0 || start_reader(r, deadline)) {
        r.job = job;
        r.data = data;
        keep_on_this_cpu(r);
        r.state.store(kJob, std::memory_order_release);
        futex_wake(r.state);
        switch (yield_while(r, kJob, deadline)) {
            case kDone:
                r.state.store(kIdle, std::memory_order_relaxed);
                outcome = ReaderOutcome::Done;
                break;
            case kJob:
                outcome = ReaderOutcome::TimedOut;
                bury(r);
                break;
            default:
                outcome = ReaderOutcome::Died;
                bury(r);
                break;
        }
        r.job = nullptr;
        r.data = nullptr;
    }
    set_signal_mask(&previous, nullptr);
    return outcome;
}

pid_t body_reader_pid() { return g_reader.pid; }

const void* body_reader_stack_base() { return g_stack_base; }

}  // namespace nesk
