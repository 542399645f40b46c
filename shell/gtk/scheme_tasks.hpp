// The custom schemes of one web context: each request becomes an open task that the scheme's
// handler answers through a responder, from any thread, at most once. Answers given on the
// main thread finish the task at once; answers from other threads travel through the event
// loop's posted queue, in the order they were given.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "shell/app/event_loop.hpp"
#include "shell/port/web_view_port.hpp"

namespace nesk::gtk {

class SchemeTasks {
public:
    // Registers every scheme on `context` (secure and CORS-enabled); `loop` carries answers
    // from other threads and must outlive every handler's work. Throws std::runtime_error
    // naming a scheme that cannot be registered. Main thread only.
    static std::shared_ptr<SchemeTasks> install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes,
                                                EventLoop& loop);

    ~SchemeTasks();
    SchemeTasks(const SchemeTasks&) = delete;
    SchemeTasks& operator=(const SchemeTasks&) = delete;

    // Open tasks, for tests and diagnostics.
    std::size_t open_tasks() const { return open_.size(); }

private:
    struct Scheme {
        std::weak_ptr<SchemeTasks> owner;
        SchemeRegistration registration;
    };

    explicit SchemeTasks(EventLoop& loop) : loop_(loop), main_thread_(std::this_thread::get_id()) {}
    static void on_request(WebKitURISchemeRequest* request, gpointer scheme);
    static void on_request_finalized(gpointer data, GObject* gone);
    void start(WebKitURISchemeRequest* request, const SchemeRegistration& registration);
    void answer(std::uint64_t task, HttpResponse response);
    void forget(std::uint64_t task);

    // Open tasks by identity. The engine owns the requests; a request it stops is finalized
    // and leaves the table, so a late answer finds nothing.
    std::map<std::uint64_t, WebKitURISchemeRequest*> open_;
    std::uint64_t next_task_ = 1;
    std::weak_ptr<SchemeTasks> self_;
    EventLoop& loop_;
    std::thread::id main_thread_;
};

}  // namespace nesk::gtk
