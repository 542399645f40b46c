// Request URL bytes against the packaged table and a table without an index page: every
// answer is 200 or 500 and carries "Access-Control-Allow-Origin".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/asset_table.hpp"
#include "assets/shell_request.hpp"

namespace {

constexpr std::string_view kOrigin = "https://app.nesk-messenger.chat";

// A table whose only entry is a deliberately damaged stream, so lookups exercise the decoder's
// error path and every request ends in the 500 answer.
constexpr std::uint8_t kDamaged[] = {0x1B, 0xFF, 0x00, 0x42, 0x13, 0x37};
constexpr nesk::assets::AssetEntry kEntries[] = {{"/app.js", kDamaged}};
constexpr nesk::assets::AssetTable kNoIndex{kEntries};

void check(const nesk::HttpResponse& r) {
    if (r.status != 200 && r.status != 500) std::abort();
    const std::string* acao = r.header("Access-Control-Allow-Origin");
    if (acao == nullptr || *acao != kOrigin) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    check(nesk::assets::answer_shell_request(nesk::assets::packaged_assets(), url, kOrigin, {}));
    const auto missing = nesk::assets::answer_shell_request(kNoIndex, url, kOrigin, {});
    check(missing);
    if (missing.status != 500) std::abort();
    return 0;
}
