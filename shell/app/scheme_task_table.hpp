// The open requests of one web view's custom schemes, and the one way each is answered. The
// adapter hands every request the engine gives it to start(), wrapped as a SchemeTask that can
// finish it; the scheme's handler answers through its responder from any thread, at most once.
// An answer given on the main thread finishes the task at once; one from another thread travels
// through the event loop's posted queue, in the order answers were given, and is looked at only
// there. A task the engine has stopped or let go is never finished.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/http.hpp"
#include "port/web_view_port.hpp"
#include "shell/app/event_loop.hpp"

namespace nesk {

// One request as the engine holds it: what an adapter supplies for it.
class SchemeTask {
public:
    // `engine_task` names the engine's own object for the request, for engines that say when
    // they stop one (SchemeTaskTable::stop).
    explicit SchemeTask(const void* engine_task) : engine_task_(engine_task) {}
    virtual ~SchemeTask() = default;
    SchemeTask(const SchemeTask&) = delete;
    SchemeTask& operator=(const SchemeTask&) = delete;

    // False once the engine has let the request go; it is then dropped unanswered.
    virtual bool open() const = 0;
    // Sends the answer: its status, exactly complete_headers(response) and its body. Called at
    // most once, on the main thread, while open().
    virtual void finish(const HttpResponse& response) = 0;

    const void* engine_task() const { return engine_task_; }

private:
    const void* engine_task_;
};

// Throws std::runtime_error("failed to register the URL scheme handler for \"<scheme>\"") for a
// registration no engine takes: no name, a scheme the engine serves itself, or no handler.
void check_scheme_registration(const SchemeRegistration& registration);

class SchemeTaskTable {
public:
    // `loop` carries answers from other threads and must outlive every handler's work.
    static std::shared_ptr<SchemeTaskTable> create(EventLoop& loop);
    SchemeTaskTable(const SchemeTaskTable&) = delete;
    SchemeTaskTable& operator=(const SchemeTaskTable&) = delete;

    // Opens `task` and hands `handler` the request, a reader of its body and the responder. The
    // body is read only when the handler asks, and never for a method that carries none (the
    // reader then gives no bytes without asking the engine). Main thread only.
    void start(std::unique_ptr<SchemeTask> task, HttpRequest request, BodyReader read_body,
               const SchemeHandler& handler);

    // The engine stopped the request whose engine object is `engine_task`: it is never answered.
    void stop(const void* engine_task);

    // Tasks opened and neither answered nor let go (main thread).
    std::size_t open_count() const;

private:
    explicit SchemeTaskTable(EventLoop& loop) : loop_(loop) {}
    void answer(std::uint64_t id, const HttpResponse& response);
    void drop_closed();

    EventLoop& loop_;
    std::weak_ptr<SchemeTaskTable> self_;
    std::unordered_map<std::uint64_t, std::unique_ptr<SchemeTask>> open_;
    std::uint64_t next_id_ = 0;
};

}  // namespace nesk
