#include "shell/gtk/scheme_tasks.hpp"

#include "shell/gtk/glib_ptr.hpp"
#include "shell/gtk/guarded_callback.hpp"
#include "shell/gtk/scheme_body.hpp"

#include <memory>
#include <string>
#include <utility>

namespace nesk::gtk {

namespace {

// A request the engine owns: one that it stops is finalized, and the weak reference then gives
// nothing, so the table drops it unanswered.
class EngineRequest final : public SchemeTask {
public:
    explicit EngineRequest(WebKitURISchemeRequest* request) : SchemeTask(request) {
        g_weak_ref_init(&request_, request);
    }
    ~EngineRequest() override { g_weak_ref_clear(&request_); }

    bool open() const override { return held() != nullptr; }
    void finish(const HttpResponse& response) override;

private:
    // Held for as long as the caller needs it (finishing may drop the engine's own reference).
    GlibPtr<WebKitURISchemeRequest> held() const {
        return GlibPtr<WebKitURISchemeRequest>(static_cast<WebKitURISchemeRequest*>(g_weak_ref_get(&request_)));
    }

    mutable GWeakRef request_;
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

void EngineRequest::finish(const HttpResponse& response) {
    GlibPtr<WebKitURISchemeRequest> request = held();
    if (!request) return;
    GlibPtr<GBytes, g_bytes_unref> bytes(g_bytes_new(response.body.data(), response.body.size()));
    GlibPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GlibPtr<WebKitURISchemeResponse> answer(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
    webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& h : complete_headers(response))
        soup_message_headers_append(headers, h.name.c_str(), h.value.c_str());
    // The header map carries the type the page sees; the response's own field only serves
    // the engine's loader.
    if (const std::string* type = response.header("Content-Type")) {
        webkit_uri_scheme_response_set_content_type(answer.get(), type->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request.get(), answer.get());
}

}  // namespace

std::shared_ptr<SchemeTasks> SchemeTasks::install(WebKitWebContext* context, std::vector<SchemeRegistration> schemes,
                                                  EventLoop& loop) {
    std::shared_ptr<SchemeTasks> tasks(new SchemeTasks(loop));
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (auto& registration : schemes) {
        check_scheme_registration(registration);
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
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    HttpRequest converted{method ? method : "", uri ? uri : "", request_headers(request)};
    // Read on this thread, while the handler runs and the request is open.
    BodyReader read_body = [request] { return read_scheme_request_body(request); };
    table_->start(std::make_unique<EngineRequest>(request), std::move(converted), std::move(read_body),
                  registration.handler);
}

}  // namespace nesk::gtk
