#include "src/prelude.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace nesk {

void run_process_prelude() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() returns the lowest free descriptor, which is exactly `fd` because the lower
        // ones were checked (and reopened) before it.
        int opened = ::open("/dev/null", O_RDWR);
        if (opened == -1) std::abort();
        if (opened != fd) {
            if (::dup2(opened, fd) == -1) std::abort();
            ::close(opened);
        }
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace nesk
