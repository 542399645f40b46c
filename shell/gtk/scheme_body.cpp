#include "shell/gtk/scheme_body.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nesk::gtk {

namespace {

// The engine's reader runs deep WebKit and GLib code; this is far more than it needs.
constexpr std::size_t kReaderStackSize = std::size_t{1} << 20;
constexpr long kCrashed = 70;

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// The reader is a child process that shares this process's memory, descriptor table and
// working directory, and was started from the main thread, whose thread-local area it
// therefore shares too. It only ever runs while the main thread sleeps in a raw system call
// with every signal blocked, so the two never use that area at the same time: while idle the
// reader sleeps in read(), and each side goes straight from its last write to that sleep.
struct Reader {
    pid_t owner = 0;  // the process that started it: a forked copy of this one starts its own
    pid_t pid = 0;
    int pidfd = -1;
    int job_read = -1;
    int job_write = -1;
    int done_read = -1;
    int done_write = -1;
    // The request being read; written by the main thread before it hands the job over.
    WebKitURISchemeRequest* request = nullptr;
    std::vector<std::uint8_t>* body = nullptr;
    bool complete = false;
};

Reader g_reader;  // main thread only

// A fault in the reader ends the reader at once. Exiting from the handler (instead of dying
// of the signal) keeps the kernel's core-dump path, which may stop every task sharing the
// memory, out of it. The raw system call is not marked noreturn, so no sanitizer tries to
// unwind a stack it does not know.
void leave_quietly(int) { ::syscall(SYS_exit, kCrashed); }

long raw_read(int fd, char* byte) { return ::syscall(SYS_read, fd, byte, 1); }
long raw_write(int fd, const char* byte) { return ::syscall(SYS_write, fd, byte, 1); }

void read_body(Reader& r) {
    r.complete = false;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(r.request);
    if (stream == nullptr) {
        r.complete = true;
        return;
    }
    std::uint8_t buffer[16384];
    for (;;) {
        const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (n < 0) break;
        if (n == 0) {
            r.complete = true;
            break;
        }
        r.body->insert(r.body->end(), buffer, buffer + n);
    }
    g_object_unref(stream);
}

int reader_main(void* data) {
    auto& r = *static_cast<Reader*>(data);
    // Only faults are let through, so no handler of the main process ever runs here and no
    // system call is interrupted. The dispositions and limits set here are the reader's own.
    sigset_t all;
    sigfillset(&all);
    for (int sig : kFaultSignals) sigdelset(&all, sig);
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, nullptr, sizeof(unsigned long));
    struct sigaction quiet{};
    quiet.sa_handler = &leave_quietly;
    quiet.sa_flags = SA_ONSTACK;
    sigemptyset(&quiet.sa_mask);
    for (int sig : kFaultSignals) ::sigaction(sig, &quiet, nullptr);
    struct rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // It ends with the main thread, whatever way that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    char token = 0;
    if (raw_write(r.done_write, &token) != 1) return 0;  // ready
    for (;;) {
        if (raw_read(r.job_read, &token) != 1) return 0;
        read_body(r);
        if (raw_write(r.done_write, &token) != 1) return 0;
    }
}

void* reader_stack() {
    static void* stack = [] {
        void* p = ::mmap(nullptr, kReaderStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }();
    return stack;
}

void close_descriptors(Reader& r) {
    for (int* fd : {&r.pidfd, &r.job_read, &r.job_write, &r.done_read, &r.done_write}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// Ends the reader if it is still there (then it sleeps between jobs and holds nothing, unless
// waiting for it failed outright, which valid descriptors rule out), collects it and forgets it.
void bury(Reader& r) {
    ::kill(r.pid, SIGKILL);
    while (::waitpid(r.pid, nullptr, __WALL) < 0 && errno == EINTR) {
    }
    r.pid = 0;
    close_descriptors(r);
}

// Sleeps, with every signal blocked, until the reader writes its token (true) or ends (false).
bool wait_for_reader(Reader& r) {
    sigset_t all, previous;
    sigfillset(&all);
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, &previous, sizeof(unsigned long));
    struct pollfd fds[2] = {{r.done_read, POLLIN, 0}, {r.pidfd, POLLIN, 0}};
    long ready = 0;
    while (ready == 0) ready = ::syscall(SYS_ppoll, fds, 2, nullptr, nullptr, 0);
    char token = 0;
    const bool answered = ready > 0 && (fds[0].revents & POLLIN) != 0 && raw_read(r.done_read, &token) == 1;
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous, nullptr, sizeof(unsigned long));
    return answered;
}

bool start_reader(Reader& r) {
    void* stack = reader_stack();
    if (stack == nullptr) return false;
    int job[2];
    int done[2];
    if (::pipe2(job, O_CLOEXEC) != 0) return false;
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(job[0]);
        ::close(job[1]);
        return false;
    }
    r.job_read = job[0];
    r.job_write = job[1];
    r.done_read = done[0];
    r.done_write = done[1];
    int pidfd = -1;
    const pid_t pid = ::clone(&reader_main, static_cast<char*>(stack) + kReaderStackSize,
                              CLONE_VM | CLONE_FILES | CLONE_FS | CLONE_PIDFD, &r, &pidfd);
    if (pid < 0) {
        close_descriptors(r);
        return false;
    }
    r.owner = ::getpid();
    r.pid = pid;
    r.pidfd = pidfd;
    if (!wait_for_reader(r)) {
        bury(r);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_scheme_request_body(WebKitURISchemeRequest* request) {
    Reader& r = g_reader;
    if (r.pid != 0 && r.owner != ::getpid()) {
        close_descriptors(r);
        r.pid = 0;
    }
    if (r.pid == 0 && !start_reader(r)) return std::nullopt;
    std::vector<std::uint8_t> body;
    r.request = request;
    r.body = &body;
    const char token = 0;
    const bool read = raw_write(r.job_write, &token) == 1 && wait_for_reader(r);
    const bool complete = r.complete;
    r.request = nullptr;
    r.body = nullptr;
    if (!read) {
        // The reader died on this body (the engine could not hand it over); the next request
        // gets a new one.
        bury(r);
        return std::nullopt;
    }
    if (!complete) return std::nullopt;
    return body;
}

}  // namespace nesk::gtk
