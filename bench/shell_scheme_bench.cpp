// One packaged-asset request end to end: lookup, Brotli decompression, sniffing, response.
#include <benchmark/benchmark.h>

#include "assets/asset_table.hpp"
#include "assets/shell_request.hpp"

namespace {

constexpr const char* kOrigin = "https://app.nesk-messenger.chat";

void BM_ShellRequestRoot(benchmark::State& state) {
    for (auto _ : state) {
        auto response =
            nesk::assets::answer_shell_request(nesk::assets::packaged_assets(), "shell://localhost/", kOrigin, {});
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_ShellRequestRoot);

// A deep path misses three candidates before the index page answers.
void BM_ShellRequestFallback(benchmark::State& state) {
    for (auto _ : state) {
        auto response = nesk::assets::answer_shell_request(nesk::assets::packaged_assets(),
                                                           "shell://localhost/app/deep/chunk.js?v=3#x", kOrigin, {});
        benchmark::DoNotOptimize(response);
    }
}
BENCHMARK(BM_ShellRequestFallback);

void BM_PackagedGet(benchmark::State& state) {
    for (auto _ : state) {
        auto page = nesk::assets::packaged_assets().get("/index.html");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_PackagedGet);

}  // namespace
