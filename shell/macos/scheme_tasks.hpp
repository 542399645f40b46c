// The custom schemes of one web view (an Objective-C++ header): a handler object registered for
// every scheme turns each task the engine starts into a task of the core's scheme-task table
// (shell/app/scheme_task_table.hpp), which hands it to the scheme's handler and answers it at
// most once; a task the engine stopped is never answered.
#pragma once

#import <WebKit/WebKit.h>

#include <memory>
#include <vector>

#include "port/web_view_port.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/app/scheme_task_table.hpp"

namespace nesk::macos {

class SchemeTasks {
public:
    // Registers a handler object for every scheme on `configuration`; answers given on other
    // threads reach the main thread through `loop`'s posted queue. Throws std::runtime_error
    // naming a scheme the engine refuses. Main thread only.
    static std::shared_ptr<SchemeTasks> install(WKWebViewConfiguration* configuration,
                                                std::vector<SchemeRegistration> schemes, EventLoop& loop);

    explicit SchemeTasks(EventLoop& loop) : table_(SchemeTaskTable::create(loop)) {}
    SchemeTasks(const SchemeTasks&) = delete;
    SchemeTasks& operator=(const SchemeTasks&) = delete;

    // Called by the handler objects (main thread).
    void start(id<WKURLSchemeTask> task, const SchemeRegistration& registration);
    void stop(id<WKURLSchemeTask> task);

private:
    std::shared_ptr<SchemeTaskTable> table_;
};

}  // namespace nesk::macos
