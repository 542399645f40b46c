#include "shell/gtk/scheme_body.hpp"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nesk::gtk {

namespace {

// The engine's reader runs deep WebKit and GLib code; this is far more than it needs.
constexpr std::size_t kReaderStackSize = std::size_t{1} << 20;

constexpr int kRead = 0;
constexpr int kReadFailed = 3;
constexpr int kCrashed = 70;

struct ReadJob {
    WebKitURISchemeRequest* request;
    std::vector<std::uint8_t>* body;
};

// A fault in the child ends the child at once. Exiting from the handler (instead of dying of
// the signal) keeps the kernel's core-dump path, which may stop every task sharing the
// memory, out of it. The raw system call is not marked noreturn, so no sanitizer tries to
// unwind a stack it does not know.
void leave_quietly(int) { ::syscall(SYS_exit, kCrashed); }

// Runs in the child. The parent's thread is suspended until this returns, so the child is in
// effect that thread, continued on its own stack; its signal dispositions and resource limits
// are its own.
int run_reader(void* data) {
    const auto* job = static_cast<const ReadJob*>(data);
    struct sigaction quiet{};
    quiet.sa_handler = &leave_quietly;
    quiet.sa_flags = SA_ONSTACK;
    sigemptyset(&quiet.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP}) ::sigaction(sig, &quiet, nullptr);
    struct rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);

    GInputStream* stream = webkit_uri_scheme_request_get_http_body(job->request);
    if (stream == nullptr) return kRead;
    int result = kRead;
    std::uint8_t buffer[16384];
    for (;;) {
        const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
        if (n < 0) {
            result = kReadFailed;
            break;
        }
        if (n == 0) break;
        job->body->insert(job->body->end(), buffer, buffer + n);
    }
    g_object_unref(stream);
    return result;
}

void* reader_stack() {
    static void* stack = [] {
        void* p = ::mmap(nullptr, kReaderStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }();
    return stack;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_scheme_request_body(WebKitURISchemeRequest* request) {
    void* stack = reader_stack();
    if (stack == nullptr) return std::nullopt;
    std::vector<std::uint8_t> body;
    ReadJob job{request, &body};
    // CLONE_VFORK: this thread sleeps until the child has exited, so nothing here runs
    // alongside it. Like a thread, the child shares the descriptor table and working
    // directory. Its stack is reused by the next read, main thread only.
    const pid_t pid = ::clone(&run_reader, static_cast<char*>(stack) + kReaderStackSize,
                              CLONE_VM | CLONE_VFORK | CLONE_FILES | CLONE_FS | SIGCHLD, &job);
    if (pid < 0) return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != kRead) return std::nullopt;
    return body;
}

}  // namespace nesk::gtk
