// The custom schemes of one web context: each request becomes an open task that the scheme's
// handler answers through a responder, from any thread, at most once.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "shell/web_view_port.hpp"

namespace nesk::gtk {

class SchemeTasks {
public:
    // Registers every scheme on `context` (secure and CORS-enabled). Throws std::runtime_error
    // naming a scheme that cannot be registered. Main thread only.
    static std::shared_ptr<SchemeTasks> install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes);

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

    SchemeTasks() = default;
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
};

}  // namespace nesk::gtk
