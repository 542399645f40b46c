// The custom schemes of one web context: the scheme's handler answers each request through a
// responder, from any thread, at most once; an answer to a request the engine has stopped is
// dropped. Answers given on the main thread finish the request at once; answers from other
// threads travel through the event loop's posted queue, in the order they were given.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <thread>
#include <vector>

#include "shell/app/event_loop.hpp"
#include "port/web_view_port.hpp"

namespace nesk::gtk {

class SchemeTasks {
public:
    // Registers every scheme on `context` (secure and CORS-enabled); `loop` carries answers
    // from other threads and must outlive every handler's work. Throws std::runtime_error
    // naming a scheme that cannot be registered. Main thread only.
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

    explicit SchemeTasks(EventLoop& loop) : loop_(loop), main_thread_(std::this_thread::get_id()) {}
    static void on_request(WebKitURISchemeRequest* request, gpointer scheme);
    void start(WebKitURISchemeRequest* request, const SchemeRegistration& registration);

    EventLoop& loop_;
    std::thread::id main_thread_;
};

}  // namespace nesk::gtk
