#include "shell/gtk/main_loop.hpp"

#include <algorithm>
#include <climits>

#include "shell/app/fatal.hpp"
#include "shell/gtk/guarded_callback.hpp"

namespace nesk::gtk {
namespace {

struct LoopSource {
    GSource base;
    EventLoop* loop;
};

gboolean prepare(GSource* source, gint* timeout) {
    EventLoop& loop = *reinterpret_cast<LoopSource*>(source)->loop;
    loop.before_sleep();
    auto limit = loop.sleep_timeout();
    *timeout = !limit ? -1 : static_cast<gint>(std::min<long long>(limit->count(), INT_MAX));
    return FALSE;
}

gboolean check(GSource* source) {
    EventLoop& loop = *reinterpret_cast<LoopSource*>(source)->loop;
    loop.after_wake();
    return FALSE;
}

gboolean dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }

GSourceFuncs kFuncs = {guarded<&prepare>, guarded<&check>, dispatch, nullptr, nullptr, nullptr};

// Sources are prepared and checked in priority order, and GLib skips those below one that is
// already ready; the hooks must run on every iteration, so this source comes first. It never
// becomes ready itself, so it holds nothing else back.
constexpr gint kPriority = G_PRIORITY_HIGH - 100;

}  // namespace

MainLoopSource::MainLoopSource(EventLoop& loop) {
    assert_main_thread("The main loop source");
    source_.reset(g_source_new(&kFuncs, sizeof(LoopSource)));
    reinterpret_cast<LoopSource*>(source_.get())->loop = &loop;
    g_source_set_priority(source_.get(), kPriority);
    g_source_set_name(source_.get(), "nesk event loop");
    g_source_attach(source_.get(), nullptr);
}

// Detached from the main context here; the holder then lets the source go.
MainLoopSource::~MainLoopSource() { g_source_destroy(source_.get()); }

void MainLoopSource::wake() { g_main_context_wakeup(nullptr); }

}  // namespace nesk::gtk
