// The custom schemes of one web view (an Objective-C++ header): each request becomes an open task
// under a fresh identity, which the scheme's handler answers through a responder from any thread,
// at most once; a task the engine stopped is never answered.
#pragma once

#import <WebKit/WebKit.h>

#include <memory>
#include <vector>

#include "shell/app/event_loop.hpp"
#include "port/web_view_port.hpp"

namespace nesk::macos {

class SchemeTasks {
public:
    // Registers a handler object for every scheme on `configuration`; answers given on other
    // threads reach the main thread through `loop`'s posted queue. Throws std::runtime_error
    // naming a scheme the engine refuses. Main thread only.
    static std::shared_ptr<SchemeTasks> install(WKWebViewConfiguration* configuration,
                                                std::vector<SchemeRegistration> schemes, EventLoop& loop);

    explicit SchemeTasks(EventLoop& loop) : loop_(loop) {}
    SchemeTasks(const SchemeTasks&) = delete;
    SchemeTasks& operator=(const SchemeTasks&) = delete;

    // Called by the handler objects (main thread).
    void start(id<WKURLSchemeTask> task, const SchemeRegistration& registration);
    void stop(id<WKURLSchemeTask> task);

private:
    void answer(NSUUID* identity, const HttpResponse& response);

    // Open tasks by identity; only the main thread touches it.
    NSMutableDictionary<NSUUID*, id<WKURLSchemeTask>>* open_ = [NSMutableDictionary dictionary];
    EventLoop& loop_;
    std::weak_ptr<SchemeTasks> self_;
};

}  // namespace nesk::macos
