#include "assets/asset_table.hpp"

#include <algorithm>
#include <array>

#include <brotli/decode.h>

namespace nesk::assets {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored) {
    constexpr std::size_t kChunk = 4096;
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(stored.size());
    std::array<std::uint8_t, kChunk> in_buf;
    std::array<std::uint8_t, kChunk> out_buf;
    std::size_t consumed = 0;
    std::size_t available_in = 0;
    const std::uint8_t* next_in = in_buf.data();
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;

    while (true) {
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
            if (consumed == stored.size()) break;  // stream ends before the decoder is done
            const std::size_t n = std::min(kChunk - available_in, stored.size() - consumed);
            // Keep any bytes the decoder has not taken yet at the front of the input buffer.
            std::copy(next_in, next_in + available_in, in_buf.begin());
            std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(consumed), n,
                        in_buf.begin() + static_cast<std::ptrdiff_t>(available_in));
            consumed += n;
            available_in += n;
            next_in = in_buf.data();
        }
        std::size_t available_out = kChunk;
        std::uint8_t* next_out = out_buf.data();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
        out.insert(out.end(), out_buf.data(), next_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
    }
    const bool ok = result == BROTLI_DECODER_RESULT_SUCCESS;
    BrotliDecoderDestroyInstance(state);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.key == key) return brotli_decompress(entry.stored);
    }
    return std::nullopt;
}

std::vector<std::string_view> AssetTable::policy_hashes(std::string_view key) const {
    std::vector<std::string_view> out(global_hashes_.begin(), global_hashes_.end());
    for (const auto& page : page_hashes_) {
        if (page.key == key) out.insert(out.end(), page.hashes.begin(), page.hashes.end());
    }
    return out;
}

}  // namespace nesk::assets
