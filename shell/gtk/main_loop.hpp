// Drives the core event loop from the default GLib main context: a source whose prepare step is
// the loop's before-sleep point and whose check step is its after-wake point.
#pragma once

#include <glib.h>

#include "shell/app/event_loop.hpp"
#include "shell/gtk/glib_ptr.hpp"

namespace nesk::gtk {

class MainLoopSource {
public:
    // Attaches to the default main context. Main thread only.
    explicit MainLoopSource(EventLoop& loop);
    ~MainLoopSource();
    MainLoopSource(const MainLoopSource&) = delete;
    MainLoopSource& operator=(const MainLoopSource&) = delete;

    // Wakes a sleeping main context; safe from any thread.
    static void wake();

private:
    GlibPtr<GSource, g_source_unref> source_;
};

}  // namespace nesk::gtk
