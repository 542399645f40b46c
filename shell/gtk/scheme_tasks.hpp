// The custom schemes of one web context: each registered on the context (secure and
// CORS-enabled), each request the engine hands over turned into a task of the core's scheme-task
// table (shell/app/scheme_task_table.hpp), which hands it to the scheme's handler and answers it
// at most once.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "port/web_view_port.hpp"
#include "shell/app/event_loop.hpp"
#include "shell/app/scheme_task_table.hpp"

namespace nesk::gtk {

class SchemeTasks {
public:
    // Registers every scheme on `context`; `loop` carries answers from other threads and must
    // outlive every handler's work. Throws std::runtime_error naming a scheme that cannot be
    // registered. Main thread only.
    static std::shared_ptr<SchemeTasks> install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes,
                                                EventLoop& loop);

    SchemeTasks(const SchemeTasks&) = delete;
    SchemeTasks& operator=(const SchemeTasks&) = delete;

private:
    // A scheme's handler is called only while its SchemeTasks lives: a request that arrives after
    // the web view let it go reaches none.
    struct Scheme {
        std::weak_ptr<SchemeTasks> owner;
        SchemeRegistration registration;
    };

    explicit SchemeTasks(EventLoop& loop) : table_(SchemeTaskTable::create(loop)) {}
    static void on_request(WebKitURISchemeRequest* request, gpointer scheme);
    void start(WebKitURISchemeRequest* request, const SchemeRegistration& registration);

    std::shared_ptr<SchemeTaskTable> table_;
};

}  // namespace nesk::gtk
