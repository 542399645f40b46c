// Requests of the custom schemes as the engine hands them over, checked and turned into the
// records the scheme handlers take.
#pragma once

#include "shell/http.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nesk {

// The request record, or absent when the method is not an HTTP token, the URL is empty, or a
// header has a name that is not a token or a value with a control character other than TAB.
std::optional<HttpRequest> make_scheme_request(std::string_view method, std::string_view url,
                                               std::vector<HttpHeader> headers, std::vector<std::uint8_t> body);

// The answer to a request that could not be read: 404, no headers, no body.
HttpResponse unreadable_request_response();

// Whether a request of this method can carry a body the handler may need.
bool method_may_carry_body(std::string_view method);

// Schemes the engine serves itself; a handler for one of them can never be installed.
bool engine_reserved_scheme(std::string_view scheme);

}  // namespace nesk
