// Feeds arbitrary "ipc" scheme requests through parsing and dispatch.
// Input: method line, URL line, "Name: value" header lines, an empty line, then the body.
#include "fuzz/bridge_dispatcher.hpp"
#include "bridge/scheme_transport.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace {

using namespace nesk::bridge;
using nesk::fuzz::dispatcher;
using nesk::fuzz::fuzz_key;

std::string_view next_line(std::string_view& in) {
    std::size_t nl = in.find('\n');
    std::string_view line = in.substr(0, nl);
    in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    nesk::HttpRequest request;
    request.method = next_line(in);
    request.url = next_line(in);
    while (!in.empty()) {
        std::string_view line = next_line(in);
        if (line.empty()) break;
        std::size_t colon = line.find(':');
        std::string_view name = line.substr(0, colon);
        std::string_view value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers.push_back({std::string(name), std::string(value)});
    }
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());

    // A wrong key would write a line per input; only the real key reaches the real dispatch.
    DispatchFn dispatch = [](const BridgeRequest& r) -> std::optional<BridgeReply> {
        if (r.key != fuzz_key().text()) return BridgeReply::error("wrong key");
        return dispatcher().dispatch(r, "main", "main");
    };
    serve_scheme_request(request, true, body_reader_of(body), dispatch);
    return 0;
}
