#include "shell/app/scheme_task_table.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "shell/app/fatal.hpp"
#include "shell/app/web_view_scheme_request.hpp"

namespace nesk {

void check_scheme_registration(const SchemeRegistration& registration) {
    if (registration.scheme.empty() || engine_reserved_scheme(registration.scheme) || !registration.handler) {
        throw std::runtime_error("failed to register the URL scheme handler for \"" + registration.scheme + "\"");
    }
}

std::shared_ptr<SchemeTaskTable> SchemeTaskTable::create(EventLoop& loop) {
    std::shared_ptr<SchemeTaskTable> table(new SchemeTaskTable(loop));
    table->self_ = table;
    return table;
}

void SchemeTaskTable::start(std::unique_ptr<SchemeTask> task, HttpRequest request, BodyReader read_body,
                            const SchemeHandler& handler) {
    assert_main_thread("A scheme task");
    // Requests the engine let go without a stop (and whose handler never answered) leave here.
    drop_closed();
    const std::uint64_t id = next_id_++;
    open_.emplace(id, std::move(task));

    // Every request reaches its handler, whatever its headers hold: each scheme has its own
    // answer for what it cannot use, and an answer is always readable by the page.
    const bool has_body = !request.method.empty() && method_may_carry_body(request.method);
    BodyReader body = [has_body, read = std::move(read_body)]() -> BodyRead {
        if (!has_body) return std::vector<std::uint8_t>{};
        return read();
    };
    SchemeResponder respond = [weak = self_, loop = &loop_, id](HttpResponse response) {
        if (on_main_thread()) {
            if (auto table = weak.lock()) table->answer(id, response);
            return;
        }
        // The engine is driven from the main thread only: a worker's answer goes through the
        // event loop's queue, and the table is looked at there, never here.
        loop->post([weak, id, response = std::move(response)] {
            if (auto table = weak.lock()) table->answer(id, response);
        });
    };
    handler(std::move(request), body, std::move(respond));
}

void SchemeTaskTable::stop(const void* engine_task) {
    std::erase_if(open_, [engine_task](const auto& entry) { return entry.second->engine_task() == engine_task; });
}

std::size_t SchemeTaskTable::open_count() const {
    std::size_t n = 0;
    for (const auto& entry : open_) n += entry.second->open() ? 1 : 0;
    return n;
}

void SchemeTaskTable::answer(std::uint64_t id, const HttpResponse& response) {
    auto it = open_.find(id);
    if (it == open_.end()) return;  // answered already, or stopped by the engine
    std::unique_ptr<SchemeTask> task = std::move(it->second);
    open_.erase(it);
    if (task->open()) task->finish(response);
}

void SchemeTaskTable::drop_closed() {
    std::erase_if(open_, [](const auto& entry) { return !entry.second->open(); });
}

}  // namespace nesk
