// The "ipc" page-message channel: from a posted text to a bridge request, and from a reply to
// the script that hands it to the page.
#pragma once

#include "bridge/bridge_request.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nesk::bridge {

// Longest escaped text still sent through JSON.parse; longer answers go out as plain literals.
inline constexpr std::size_t kMaxJsonParseLiteral = 1073741821;
// Answers longer than this are cheaper for the page to parse than to compile as a literal.
inline constexpr std::size_t kJsonParseThreshold = 10240;

// A posted text that is not a usable message: the description of what is wrong, and the
// callback ids when the text is valid JSON that carries both (so the page can be answered).
struct UnreadableMessage {
    std::string description;
    std::optional<std::uint32_t> error_id;
};

// The posted text as a request with `frame_url` as its origin, read in one pass over `text`.
// The request's texts point into `text`, `frame_url` and `storage`.
std::variant<BridgeRequest, UnreadableMessage> parse_page_message(std::string_view text, std::string_view frame_url,
                                                                  RequestStorage& storage);

// The page-side value of a body: JSON text, or a JSON array of the byte values.
std::string body_json_text(const BridgeBody& body);

// `window.__SHELL_INTERNALS__.runCallback(<id>, <value>)`: the one call that hands the page a
// callback's value; `value` is a script expression.
std::string run_callback_call(std::uint32_t id, std::string_view value);

// The run_callback_call with a JSON answer, where large objects and arrays are passed through
// JSON.parse.
std::string run_callback_script(std::uint32_t id, std::string_view json_text);

// The script answering `request` with `reply`.
std::string reply_script(const BridgeRequest& request, const BridgeReply& reply);

// `console.error(<description as a JSON string>)`.
std::string console_error_script(std::string_view description);

// Serves one posted text: the script to evaluate in the posting web view, or none (frame URL
// unusable, or a wrong key). A message whose ids can be read is always answered: when it is
// unusable, its error callback gets the description too.
std::optional<std::string> serve_page_message(std::string_view text, std::string_view frame_url,
                                              const DispatchFn& dispatch);

}  // namespace nesk::bridge
