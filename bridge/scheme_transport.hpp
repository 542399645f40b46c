// The "ipc" URL scheme: from an HTTP request to a bridge request, and from a reply to an answer.
#pragma once

#include "bridge/bridge_request.hpp"
#include "shell/http.hpp"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace nesk::bridge {

// Reads the request body; none when the engine cannot give it. Called at most once, and only
// when the content type says the body will be used, because some engines cannot read every
// kind of body safely.
using BodyReader = std::function<std::optional<RawBytes>()>;

// Headers, command and body of a POST turned into a request, or the refusal text.
std::variant<BridgeRequest, std::string> parse_scheme_request(const HttpRequest& request,
                                                              const BodyReader& read_body);

// The answer to a dispatched request (status 200, `Shell-Response` "ok" or "error").
HttpResponse scheme_reply(const BridgeReply& reply);

// A transport refusal: `status` with the text as "text/plain".
HttpResponse scheme_refusal(std::uint16_t status, std::string_view text);

// Serves one request of the scheme from start to end; none when it must stay unanswered
// (a wrong key). `webview_alive` tells whether the web view that owns the handler still exists.
std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const BodyReader& read_body, const DispatchFn& dispatch);

// As above, with the body taken from `request.body`.
std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const DispatchFn& dispatch);

}  // namespace nesk::bridge
