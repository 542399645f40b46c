// Feeds arbitrary page messages through parsing, dispatch and answer scripts.
// Input: the frame URL line, then the posted text.
#include "bridge/dispatcher.hpp"
#include "bridge/message_transport.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

using namespace nesk::bridge;

const BridgeKey& fuzz_key() {
    static const BridgeKey key = [] {
        std::array<std::uint8_t, 16> bytes{};
        return BridgeKey::from_bytes(bytes);
    }();
    return key;
}

const Dispatcher& dispatcher() {
    static const Dispatcher d = [] {
        auto modules = std::make_shared<ModuleRegistry>();
        register_builtin_modules(*modules);
        register_channel_module(*modules, make_bridge_state());
        return Dispatcher(fuzz_key(), build_access_policy(), modules);
    }();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t nl = in.find('\n');
    std::string_view frame = in.substr(0, nl);
    std::string_view text = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);

    DispatchFn dispatch = [](const BridgeRequest& r) -> std::optional<BridgeReply> {
        if (r.key != fuzz_key().text()) return BridgeReply::success(r.body);
        return dispatcher().dispatch(r, "main", "main");
    };
    serve_page_message(text, frame, dispatch);
    return 0;
}
