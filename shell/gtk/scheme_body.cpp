#include "shell/gtk/scheme_body.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nesk::gtk {

namespace {

// A reader that has not finished by then is treated as stuck (a lock another thread held
// when the copy was made) and the body as unreadable.
constexpr std::chrono::milliseconds kReaderDeadline{5000};

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Runs in the forked copy: only this thread exists there. Never returns.
[[noreturn]] void run_reader(WebKitURISchemeRequest* request, int out) {
    // A crash here must end this copy quietly: no sanitizer or guard handler, no core file.
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP}) std::signal(sig, SIG_DFL);
    struct rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);

    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream != nullptr) {
        char buffer[16384];
        for (;;) {
            gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
            if (n < 0) ::_exit(3);
            if (n == 0) break;
            if (!write_all(out, buffer, static_cast<std::size_t>(n))) ::_exit(4);
        }
    }
    ::_exit(0);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_scheme_request_body(WebKitURISchemeRequest* request) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        run_reader(request, fds[1]);
    }
    ::close(fds[1]);

    std::vector<std::uint8_t> body;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + kReaderDeadline;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        struct pollfd p{fds[0], POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        std::uint8_t buffer[16384];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            complete = true;
            break;
        }
        body.insert(body.end(), buffer, buffer + n);
    }
    ::close(fds[0]);
    if (!complete) ::kill(pid, SIGKILL);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return body;
}

}  // namespace nesk::gtk
