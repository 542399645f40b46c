// Small asset tables built in tests, with Brotli-compressed or deliberately damaged entries.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <brotli/encode.h>

#include "assets/asset_table.hpp"

namespace nesk::assets::testing {

inline std::vector<std::uint8_t> brotli(std::string_view content) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                          reinterpret_cast<const std::uint8_t*>(content.data()), &size, out.data());
    out.resize(size);
    return out;
}

inline std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

struct FixtureFile {
    std::string key;
    std::string content;
    bool corrupt = false;  // stored bytes that are not a Brotli stream
};

// Owns the keys and stored bytes that its AssetTable refers to.
class FixtureTable {
public:
    FixtureTable(std::initializer_list<FixtureFile> files) {
        for (const auto& f : files) {
            keys_.push_back(f.key);
            stored_.push_back(f.corrupt ? std::vector<std::uint8_t>(f.content.begin(), f.content.end())
                                        : brotli(f.content));
            entries_.push_back({keys_.back(), stored_.back()});
        }
    }
    FixtureTable(const FixtureTable&) = delete;

    AssetTable table() const { return AssetTable(entries_); }

private:
    std::deque<std::string> keys_;  // deque: elements stay put while entries refer to them
    std::deque<std::vector<std::uint8_t>> stored_;
    std::vector<AssetEntry> entries_;
};

}  // namespace nesk::assets::testing
