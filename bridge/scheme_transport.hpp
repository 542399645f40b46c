// The "ipc" URL scheme: from an HTTP request to a bridge request, and from a reply to an answer.
#pragma once

#include "base/http.hpp"
#include "base/result.hpp"
#include "bridge/bridge_request.hpp"
#include "port/web_view_port.hpp"

#include <optional>
#include <span>
#include <string>
#include <variant>

namespace nesk::bridge {

// Transport refusals for bodies the engine did not hand over.
inline constexpr std::string_view kUnreadableBodyText = "failed to read the request body";
inline constexpr std::string_view kBodyTooLargeText = "request body too large";

// Headers, command and body of a POST turned into a request, or the refusal text. Every
// header is checked before the body is read, and the body is read only when it will be used.
// The request's texts point into `request` and `storage`.
Result<BridgeRequest> parse_scheme_request(const HttpRequest& request, const BodyReader& read_body,
                                           RequestStorage& storage);

// The answer to a dispatched request (status 200, `Shell-Response` "ok" or "error").
HttpResponse scheme_reply(const BridgeReply& reply);

// A transport refusal: `status` with the text as "text/plain".
HttpResponse scheme_refusal(std::uint16_t status, std::string_view text);

// Serves one request of the scheme from start to end; none when it must stay unanswered
// (a wrong key). `webview_alive` tells whether the web view that owns the handler still exists.
std::optional<HttpResponse> serve_scheme_request(const HttpRequest& request, bool webview_alive,
                                                 const BodyReader& read_body, const DispatchFn& dispatch);

// A reader that hands over `body`, for callers that hold the body already.
BodyReader body_reader_of(std::span<const std::uint8_t> body);

}  // namespace nesk::bridge
