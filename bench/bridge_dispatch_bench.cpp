// Parse and dispatch of one request the access tables refuse, on each transport.
#include "bridge/dispatcher.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/scheme_transport.hpp"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace nesk::bridge;

struct Setup {
    BridgeKey key = BridgeKey::generate();
    std::shared_ptr<ModuleRegistry> modules = [] {
        auto m = std::make_shared<ModuleRegistry>();
        register_builtin_modules(*m);
        register_channel_module(*m, make_bridge_state());
        return m;
    }();
    Dispatcher dispatcher{key, build_access_policy(), modules};
    DispatchFn dispatch = [this](const BridgeRequest& r) { return dispatcher.dispatch(r, "main", "main"); };
};

void BM_SchemeRequestRefusedByAcl(benchmark::State& state) {
    Setup s;
    nesk::HttpRequest request;
    request.method = "POST";
    request.url = "ipc://localhost/plugin%3Awindow%7Cinternal_toggle_maximize";
    request.headers = {{"Content-Type", "application/json"},
                       {"Shell-Invoke-Key", std::string(s.key.text())},
                       {"Origin", "https://app.nesk-messenger.chat"},
                       {"Shell-Callback", "1234567"},
                       {"Shell-Error", "7654321"},
                       {"Accept", "*/*"},
                       {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15"}};
    std::string body = "{}";
    request.body.assign(body.begin(), body.end());
    for (auto _ : state) {
        auto response = serve_scheme_request(request, true, s.dispatch);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_SchemeRequestRefusedByAcl);

void BM_PageMessageRefusedByAcl(benchmark::State& state) {
    Setup s;
    std::string text = R"({"cmd":"plugin:window|internal_toggle_maximize","callback":1234567,"error":7654321,)"
                       R"("options":{"customProtocolIpcBlocked":true},"payload":{},"__SHELL_INVOKE_KEY__":")" +
                       std::string(s.key.text()) + "\"}";
    for (auto _ : state) {
        auto script = serve_page_message(text, "https://app.nesk-messenger.chat/", s.dispatch);
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(BM_PageMessageRefusedByAcl);

}  // namespace
