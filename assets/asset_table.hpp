// The compiled-in packaged assets: "/"-rooted keys mapped to Brotli-compressed file bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nesk::assets {

// One packaged file in its stored (compressed) form; both parts refer to compiled-in data.
struct AssetEntry {
    std::string_view key;
    std::span<const std::uint8_t> stored;
};

// The content-policy hashes that belong to one page.
struct PageHashes {
    std::string_view key;
    std::span<const std::string_view> hashes;
};

// Read-only lookup over entries that live for the whole run; nothing is copied or cached.
class AssetTable {
public:
    constexpr explicit AssetTable(std::span<const AssetEntry> entries,
                                  std::span<const std::string_view> global_hashes = {},
                                  std::span<const PageHashes> page_hashes = {})
        : entries_(entries), global_hashes_(global_hashes), page_hashes_(page_hashes) {}

    // Called once the application runs; the packaged assets need no preparation.
    void setup() const {}

    // The decompressed content stored under exactly `key`; absent when there is no such key
    // or its stored bytes do not decompress.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

    // Every entry in table order, in the stored (compressed) form.
    std::span<const AssetEntry> entries() const { return entries_; }

    // The global content-policy hashes followed by those of `key`'s page.
    std::vector<std::string_view> policy_hashes(std::string_view key) const;

private:
    std::span<const AssetEntry> entries_;
    std::span<const std::string_view> global_hashes_;
    std::span<const PageHashes> page_hashes_;
};

// Decompresses a whole Brotli stream; absent on any decoder error or a truncated stream.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stored);

// The table generated from the packaged-assets directory at build time (keys in byte order).
const AssetTable& packaged_assets();

}  // namespace nesk::assets
