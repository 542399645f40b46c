// Feeds arbitrary page messages through parsing, dispatch and answer scripts.
// Input: the frame URL line, then the posted text.
#include "fuzz/bridge_dispatcher.hpp"
#include "bridge/message_transport.hpp"

#include <cstdint>
#include <string_view>

using namespace nesk::bridge;
using nesk::fuzz::dispatcher;
using nesk::fuzz::fuzz_key;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t nl = in.find('\n');
    std::string_view frame = in.substr(0, nl);
    std::string_view text = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);

    DispatchFn dispatch = [](const BridgeRequest& r) -> std::optional<BridgeReply> {
        if (r.key != fuzz_key().text()) return BridgeReply::error(r.command);
        return dispatcher().dispatch(r, "main", "main");
    };
    serve_page_message(text, frame, dispatch);
    return 0;
}
