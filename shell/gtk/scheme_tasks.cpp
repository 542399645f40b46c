#include "shell/gtk/scheme_tasks.hpp"

#include "shell/app/fatal.hpp"
#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/scheme_body.hpp"
#include "shell/policy/web_view_scheme_request.hpp"

#include <stdexcept>
#include <utility>

namespace nesk::gtk {

namespace {

// One request until its answer. The engine owns the request; one that it stops is finalized, and
// the weak reference then gives nothing. The first answer takes the request out, so a request is
// answered at most once. Taken on the main thread only; dropped on any.
class OpenRequest {
public:
    explicit OpenRequest(WebKitURISchemeRequest* request) { g_weak_ref_init(&request_, request); }
    ~OpenRequest() { g_weak_ref_clear(&request_); }
    OpenRequest(const OpenRequest&) = delete;
    OpenRequest& operator=(const OpenRequest&) = delete;

    // The request, held for as long as the caller finishes it (finishing may drop the engine's
    // own reference); null once answered, or once the engine has let it go.
    GlibPtr<WebKitURISchemeRequest> take() {
        GlibPtr<WebKitURISchemeRequest> request(static_cast<WebKitURISchemeRequest*>(g_weak_ref_get(&request_)));
        g_weak_ref_set(&request_, nullptr);
        return request;
    }

private:
    GWeakRef request_;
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
    GlibPtr<GBytes, g_bytes_unref> bytes(g_bytes_new(response.body.data(), response.body.size()));
    GlibPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GlibPtr<WebKitURISchemeResponse> answer(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
    webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& h : complete_headers(response)) soup_message_headers_append(headers, h.name.c_str(), h.value.c_str());
    // The header map carries the type the page sees; the response's own field only serves
    // the engine's loader.
    if (const std::string* type = response.header("Content-Type")) {
        webkit_uri_scheme_response_set_content_type(answer.get(), type->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// Main thread only.
void answer(OpenRequest& open, const HttpResponse& response) {
    if (GlibPtr<WebKitURISchemeRequest> request = open.take()) finish(request.get(), response);
}

}  // namespace

std::shared_ptr<SchemeTasks> SchemeTasks::install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes,
                                                  EventLoop& loop) {
    std::shared_ptr<SchemeTasks> tasks(new SchemeTasks(loop));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (auto& registration : schemes) {
        if (registration.scheme.empty() || engine_reserved_scheme(registration.scheme) || !registration.handler) {
            throw std::runtime_error("failed to register the URL scheme handler for \"" + registration.scheme + "\"");
        }
        // The context owns each scheme's record and may outlive the SchemeTasks: a request that
        // arrives after it is gone is left to the engine.
        auto* scheme = new Scheme{tasks, std::move(registration)};
        const std::string name = scheme->registration.scheme;
        webkit_web_context_register_uri_scheme(context, name.c_str(), guarded<&SchemeTasks::on_request>, scheme,
                                               [](gpointer data) { delete static_cast<Scheme*>(data); });
        // Pages on https reach a custom scheme only when it counts as secure; without CORS the
        // page's fetch cannot read the answer.
        webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    }
    return tasks;
}

void SchemeTasks::on_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* scheme = static_cast<Scheme*>(data);
    auto owner = scheme->owner.lock();
    if (!owner) return;
    owner->start(request, scheme->registration);
}

void SchemeTasks::start(WebKitURISchemeRequest* request, const SchemeRegistration& registration) {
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

    auto open = std::make_shared<OpenRequest>(request);
    SchemeResponder respond = [open, loop = &loop_, main = main_thread_](HttpResponse response) {
        if (std::this_thread::get_id() == main) {
            answer(*open, response);
            return;
        }
        // The engine is driven from the main thread only: a worker's answer goes through the
        // event loop's queue, and the request is looked at there, never here.
        loop->post([open, response = std::move(response)] { answer(*open, response); });
    };
    registration.handler(std::move(converted), read_body, std::move(respond));
}

}  // namespace nesk::gtk
