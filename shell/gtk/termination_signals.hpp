// The signals that ask NESK to end from outside: SIGTERM (the system, the session's end), SIGINT
// (Ctrl-C in a terminal) and SIGHUP (the terminal going away). Each ends NESK as Quit does.
//
// A terminal sends SIGINT and SIGHUP to its whole foreground process group, and a session's end
// may send SIGTERM to every process of the session: to the engine's processes as much as to NESK.
// The engine's network process holds the page's latest local storage and database writes and
// puts them on disk when NESK closes it; ended by the signal itself, it loses them. So these
// signals are held back (blocked), from before the engine starts any process until NESK has
// gone: the engine's processes inherit that and end when NESK closes them, and NESK reads the
// signals from a descriptor on its main loop. A signal that comes while NESK is already ending
// stays held back and changes nothing: the ending stays the clean one, with status 0.
#pragma once

#include <glib.h>

#include <functional>

namespace nesk::gtk {

// Holds the signals back in this thread and every thread and process started after it. Main
// thread, before any other thread exists (a thread that does not hold them back would take
// them, and die of them).
void hold_termination_signals();

// Calls `on_signal` on the main loop for each of the signals that comes while it exists.
class TerminationWatch {
public:
    explicit TerminationWatch(std::function<void()> on_signal);
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

private:
    static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);

    std::function<void()> on_signal_;
    int fd_ = -1;
    guint source_ = 0;
};

}  // namespace nesk::gtk
