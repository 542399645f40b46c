#include "shell/gtk/termination_signals.hpp"

#include <glib-unix.h>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shell/app/application_entry.hpp"
#include "shell/app/fatal.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {
namespace {

sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void hold_termination_signals() {
    assert_main_thread("Holding back the termination signals");
    const sigset_t set = termination_signals();
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0)
        fatal(std::string("cannot hold back the termination signals: ") + std::strerror(error));
}

TerminationWatch::TerminationWatch(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
    assert_main_thread("Watching for the termination signals");
    const sigset_t set = termination_signals();
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) fail_run(std::string("cannot watch for the termination signals: ") + std::strerror(errno));
    source_ = g_unix_fd_add(fd_, G_IO_IN, guarded<&TerminationWatch::on_readable>, this);
}

TerminationWatch::~TerminationWatch() {
    // The signals stay held back: one that comes from now on waits, unread, until NESK has gone.
    g_source_remove(source_);
    ::close(fd_);
}

gboolean TerminationWatch::on_readable(gint fd, GIOCondition, gpointer self) {
    bool any = false;
    signalfd_siginfo info;
    while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
    if (any) static_cast<TerminationWatch*>(self)->on_signal_();
    return G_SOURCE_CONTINUE;
}

}  // namespace nesk::gtk
