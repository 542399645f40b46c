#include "shell/gtk/scheme_tasks.hpp"

#include "shell/app/fatal.hpp"
#include "shell/gtk/scheme_body.hpp"
#include "shell/policy/web_view_scheme_request.hpp"

#include <stdexcept>
#include <utility>

namespace nesk::gtk {

namespace {

// Marks which table entry a request is, so its finalization can remove exactly that entry.
struct TaskTag {
    std::weak_ptr<SchemeTasks> owner;
    std::uint64_t task;
};

std::vector<HttpHeader> request_headers(WebKitURISchemeRequest* request) {
    std::vector<HttpHeader> headers;
    SoupMessageHeaders* soup = webkit_uri_scheme_request_get_http_headers(request);
    if (soup == nullptr) return headers;
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, soup);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&it, &name, &value)) headers.push_back({name, value ? value : ""});
    return headers;
}

void finish(WebKitURISchemeRequest* request, const HttpResponse& response) {
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* answer =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& h : complete_headers(response)) soup_message_headers_append(headers, h.name.c_str(), h.value.c_str());
    // The header map carries the type the page sees; the response's own field only serves
    // the engine's loader.
    if (const std::string* type = response.header("Content-Type")) {
        webkit_uri_scheme_response_set_content_type(answer, type->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
}

}  // namespace

std::shared_ptr<SchemeTasks> SchemeTasks::install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes,
                                                  EventLoop& loop) {
    std::shared_ptr<SchemeTasks> tasks(new SchemeTasks(loop));
    tasks->self_ = tasks;
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (auto& registration : schemes) {
        if (registration.scheme.empty() || engine_reserved_scheme(registration.scheme) || !registration.handler) {
            throw std::runtime_error("failed to register the URL scheme handler for \"" + registration.scheme + "\"");
        }
        // The context owns each scheme's record and may outlive the table: a request that
        // arrives after the table is gone is left to the engine.
        auto* scheme = new Scheme{tasks, std::move(registration)};
        const std::string name = scheme->registration.scheme;
        webkit_web_context_register_uri_scheme(context, name.c_str(), &SchemeTasks::on_request, scheme,
                                               [](gpointer data) { delete static_cast<Scheme*>(data); });
        // Pages on https reach a custom scheme only when it counts as secure; without CORS the
        // page's fetch cannot read the answer.
        webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    }
    return tasks;
}

SchemeTasks::~SchemeTasks() {
    for (auto& [task, request] : open_) {
        g_object_weak_unref(G_OBJECT(request), &SchemeTasks::on_request_finalized, g_object_get_data(G_OBJECT(request), "nesk-task"));
        delete static_cast<TaskTag*>(g_object_steal_data(G_OBJECT(request), "nesk-task"));
    }
}

void SchemeTasks::on_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* scheme = static_cast<Scheme*>(data);
    auto owner = scheme->owner.lock();
    if (!owner) return;
    try {
        owner->start(request, scheme->registration);
    } catch (const std::exception& e) {
        fatal(std::string("a scheme handler failed: ") + e.what());
    }
}

void SchemeTasks::on_request_finalized(gpointer data, GObject*) {
    auto* tag = static_cast<TaskTag*>(data);
    if (auto owner = tag->owner.lock()) owner->open_.erase(tag->task);
    delete tag;
}

void SchemeTasks::start(WebKitURISchemeRequest* request, const SchemeRegistration& registration) {
    const std::uint64_t task = next_task_++;
    auto* tag = new TaskTag{self_, task};
    g_object_set_data(G_OBJECT(request), "nesk-task", tag);
    g_object_weak_ref(G_OBJECT(request), &SchemeTasks::on_request_finalized, tag);
    open_.emplace(task, request);

    // Every request reaches its handler, whatever its headers hold: each scheme has its own
    // answer for what it cannot use, and an answer is always readable by the page.
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    HttpRequest converted{method ? method : "", uri ? uri : "", request_headers(request)};

    // The body is read only if the handler asks, on this thread, while the request is open.
    const bool has_body = method != nullptr && method_may_carry_body(method);
    const BodyReader read_body = [request, has_body]() -> BodyRead {
        if (!has_body) return std::vector<std::uint8_t>{};
        return read_scheme_request_body(request);
    };

    std::weak_ptr<SchemeTasks> weak = self_;
    EventLoop* loop = &loop_;
    SchemeResponder respond = [weak, loop, task, main = main_thread_](HttpResponse response) {
        if (std::this_thread::get_id() == main) {
            if (auto owner = weak.lock()) owner->answer(task, std::move(response));
            return;
        }
        // The engine is driven from the main thread only: a worker's answer goes through the
        // event loop's queue, and the table is looked up there, never here.
        loop->post([weak, task, response = std::move(response)]() mutable {
            if (auto owner = weak.lock()) owner->answer(task, std::move(response));
        });
    };
    registration.handler(std::move(converted), read_body, std::move(respond));
}

void SchemeTasks::answer(std::uint64_t task, HttpResponse response) {
    auto it = open_.find(task);
    if (it == open_.end()) return;  // stopped by the engine, or answered already
    WebKitURISchemeRequest* request = it->second;
    // Keep the request alive while it is finished: finishing may drop the engine's reference.
    g_object_ref(request);
    forget(task);
    finish(request, response);
    g_object_unref(request);
}

void SchemeTasks::forget(std::uint64_t task) {
    auto it = open_.find(task);
    if (it == open_.end()) return;
    GObject* request = G_OBJECT(it->second);
    open_.erase(it);
    auto* tag = static_cast<TaskTag*>(g_object_steal_data(request, "nesk-task"));
    g_object_weak_unref(request, &SchemeTasks::on_request_finalized, tag);
    delete tag;
}

}  // namespace nesk::gtk
