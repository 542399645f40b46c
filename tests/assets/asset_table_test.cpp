#include <gtest/gtest.h>

#include <string>

#include "assets/asset_table.hpp"
#include "tests/assets/asset_fixture.hpp"

namespace nesk::assets {
namespace {

using testing::brotli;
using testing::FixtureTable;
using testing::text;

TEST(PackagedAssets, HoldsOnlyThePlaceholderPageInStoredForm) {
    const AssetTable& table = packaged_assets();
    ASSERT_EQ(table.entries().size(), 1u);
    const AssetEntry& entry = table.entries()[0];
    EXPECT_EQ(entry.key, "/index.html");

    const auto page = table.get("/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->size(), 492u);
    // Iteration hands out the compressed bytes, not the page.
    EXPECT_LT(entry.stored.size(), page->size());
    EXPECT_EQ(brotli_decompress(entry.stored), page);
    // Referred to in place: every call sees the same compiled-in bytes.
    EXPECT_EQ(packaged_assets().entries()[0].stored.data(), entry.stored.data());
}

TEST(PackagedAssets, PlaceholderPageShowsTolvOnTheDarkGreenTheme) {
    const std::string page = text(*packaged_assets().get("/index.html"));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    for (const char* part :
         {"<html lang=\"en\" data-theme=\"green\">", "<meta charset=\"utf-8\">", "<title>NESK</title>",
          "background:#0a0b0d", "color:#00e676", "font-family:system-ui,sans-serif", "display:flex",
          "<div class=\"l\">TOLV</div>", "<!--"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

TEST(AssetTable, LookupIsExactAndByteForByte) {
    const AssetTable& table = packaged_assets();
    for (const char* miss : {"index.html", "/INDEX.HTML", "/index.html/", "/index", "", "/"}) {
        EXPECT_FALSE(table.get(miss).has_value()) << miss;
    }
    EXPECT_TRUE(table.policy_hashes("/index.html").empty());
}

TEST(AssetTable, DamagedStoredBytesReadAsAbsent) {
    const std::string big(20000, 'x');  // output spans several 4,096-byte chunks
    auto truncated = brotli("truncated content that is long enough to be cut short");
    truncated.resize(truncated.size() / 2);

    FixtureTable fixture{{"/big.txt", big}, {"/garbage", "not brotli at all", true}, {"/empty", "", true}};
    const AssetTable table = fixture.table();
    EXPECT_EQ(text(*table.get("/big.txt")), big);
    EXPECT_FALSE(table.get("/garbage").has_value());
    EXPECT_FALSE(table.get("/empty").has_value());
    EXPECT_FALSE(brotli_decompress(truncated).has_value());
}

TEST(AssetTable, EntriesComeInTableOrderAndPolicyHashesCombine) {
    FixtureTable fixture{{"/b.js", "b"}, {"/a.js", "a"}};
    ASSERT_EQ(fixture.table().entries().size(), 2u);
    EXPECT_EQ(fixture.table().entries()[0].key, "/b.js");
    EXPECT_EQ(fixture.table().entries()[1].key, "/a.js");

    static constexpr std::string_view kGlobal[] = {"'sha256-g'"};
    static constexpr std::string_view kPage[] = {"'sha256-p1'", "'sha256-p2'"};
    static constexpr PageHashes kPages[] = {{"/a.html", kPage}};
    const AssetTable hashed(std::span<const AssetEntry>{}, kGlobal, kPages);
    EXPECT_EQ(hashed.policy_hashes("/a.html"),
              (std::vector<std::string_view>{"'sha256-g'", "'sha256-p1'", "'sha256-p2'"}));
    EXPECT_EQ(hashed.policy_hashes("/other.html"), (std::vector<std::string_view>{"'sha256-g'"}));
}

}  // namespace
}  // namespace nesk::assets
