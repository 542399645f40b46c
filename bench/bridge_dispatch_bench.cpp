// Parse and dispatch of one request the access tables refuse, on each transport, beside the
// yardstick they are judged by: one Boost.JSON parse of the page message such a request
// carries (the reference program in the shared perf folder measures the same thing).
#include "access/access_policy.hpp"
#include "bridge/builtin_modules.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/message_transport.hpp"
#include "bridge/scheme_transport.hpp"

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <array>

namespace {

using namespace nesk::bridge;

struct Setup {
    BridgeKey key = BridgeKey::generate();
    std::shared_ptr<ModuleRegistry> modules = [] {
        auto m = std::make_shared<ModuleRegistry>();
        register_builtin_modules(*m);
        register_channel_module(*m, make_channel_data_queue());
        return m;
    }();
    Dispatcher dispatcher{key, nesk::access::build_access_policy(), modules};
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
    static const std::uint8_t body[] = {'{', '}'};
    const nesk::BodyReader read_body = body_reader_of(body);
    for (auto _ : state) {
        auto response = serve_scheme_request(request, true, read_body, s.dispatch);
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_SchemeRequestRefusedByAcl);

std::string refused_message(const BridgeKey& key) {
    return R"({"cmd":"plugin:window|internal_toggle_maximize","callback":1234567,"error":7654321,)"
           R"("options":{"customProtocolIpcBlocked":true},"payload":{},"__SHELL_INVOKE_KEY__":")" +
           std::string(key.text()) + "\"}";
}

void BM_PageMessageRefusedByAcl(benchmark::State& state) {
    Setup s;
    const std::string text = refused_message(s.key);
    for (auto _ : state) {
        auto script = serve_page_message(text, "https://app.nesk-messenger.chat/", s.dispatch);
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(BM_PageMessageRefusedByAcl);

void BM_BoostJsonParseOfTheMessage(benchmark::State& state) {
    const std::string text = refused_message(BridgeKey::generate());
    for (auto _ : state) {
        boost::json::value v = boost::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_BoostJsonParseOfTheMessage);

}  // namespace
