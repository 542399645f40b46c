#include "assets/shell_scheme_handler.hpp"

#include <memory>
#include <utility>

#include "assets/shell_request.hpp"
#include "base/worker_pool.hpp"

namespace nesk::assets {
namespace {

struct Binding {
    const AssetTable* table;
    std::string window_origin;
    std::vector<HttpHeader> extra_headers;
};

HttpResponse failed(const Binding& b) {
    HttpResponse r;
    r.status = 500;
    r.add_header("Content-Type", "text/plain");
    r.add_header("Access-Control-Allow-Origin", b.window_origin);
    constexpr std::string_view kMessage = "failed to answer the request";
    r.body.assign(kMessage.begin(), kMessage.end());
    return r;
}

}  // namespace

SchemeHandler make_shell_scheme_handler(const AssetTable& table, std::string window_origin,
                                        std::vector<HttpHeader> extra_headers) {
    auto binding = std::make_shared<const Binding>(Binding{&table, std::move(window_origin), std::move(extra_headers)});
    // The request's body is never read: the answer depends on its address alone.
    return [binding](HttpRequest request, const BodyReader&, SchemeResponder respond) {
        WorkerPool::shared().post([binding, url = std::move(request.url), respond = std::move(respond)] {
            HttpResponse response;
            try {
                response = answer_shell_request(*binding->table, url, binding->window_origin, binding->extra_headers);
            } catch (...) {
                // Out of memory while decompressing: the page still gets its one answer.
                response = failed(*binding);
            }
            respond(std::move(response));
        });
    };
}

}  // namespace nesk::assets
