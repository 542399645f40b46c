// The .icns container: PNG sizes read from their header, the icon types each size fills, the
// packed bytes, and the images the packer refuses.
#include "assets/icns.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nesk::assets {
namespace {

// A PNG as far as the packer reads it: signature and header chunk, then a body of its own so
// each image's bytes can be told apart in the output.
std::vector<std::uint8_t> fake_png(std::uint32_t width, std::uint32_t height, std::uint8_t body) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    png.insert(png.end(), {8, 6, 0, 0, 0, body, body, body});
    return png;
}

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> be32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

TEST(Icns, PngSizeFromTheHeaderChunk) {
    EXPECT_EQ(png_size(fake_png(512, 256, 0)), (PngSize{512, 256}));
    auto not_png = fake_png(32, 32, 0);
    not_png[1] = 'X';
    EXPECT_FALSE(png_size(not_png));
    auto other_chunk_first = fake_png(32, 32, 0);
    other_chunk_first[12] = 'i';
    EXPECT_FALSE(png_size(other_chunk_first));
    const auto whole = fake_png(32, 32, 0);
    EXPECT_FALSE(png_size(std::vector<std::uint8_t>(whole.begin(), whole.begin() + 23)));
}

TEST(Icns, TypesBySize) {
    auto names = [](std::uint32_t pixels) {
        std::vector<std::string> out;
        for (const auto& t : icns_types_for(pixels)) out.emplace_back(t.begin(), t.end());
        return out;
    };
    EXPECT_EQ(names(16), (std::vector<std::string>{"icp4"}));
    EXPECT_EQ(names(32), (std::vector<std::string>{"icp5", "ic11"}));
    EXPECT_EQ(names(64), (std::vector<std::string>{"icp6", "ic12"}));
    EXPECT_EQ(names(128), (std::vector<std::string>{"ic07"}));
    EXPECT_EQ(names(256), (std::vector<std::string>{"ic08", "ic13"}));
    EXPECT_EQ(names(512), (std::vector<std::string>{"ic09", "ic14"}));
    EXPECT_EQ(names(1024), (std::vector<std::string>{"ic10"}));
    EXPECT_TRUE(names(48).empty());
}

TEST(Icns, PacksEachImageUnderEveryTypeItFillsInTypeOrder) {
    const auto small = fake_png(16, 16, 0xA1);
    const auto large = fake_png(32, 32, 0xB2);
    // Given largest first: the output order is the type table's, not the input's.
    const std::vector<std::uint8_t> icns = pack_icns({large, small});

    std::vector<std::uint8_t> expected = bytes("icns");
    const std::uint32_t total = 8 + 3 * 8 + static_cast<std::uint32_t>(small.size() + 2 * large.size());
    auto append = [&expected](const std::vector<std::uint8_t>& part) {
        expected.insert(expected.end(), part.begin(), part.end());
    };
    append(be32(total));
    for (auto [type, png] : {std::pair{"icp4", &small}, std::pair{"icp5", &large}, std::pair{"ic11", &large}}) {
        append(bytes(type));
        append(be32(static_cast<std::uint32_t>(8 + png->size())));
        append(*png);
    }
    EXPECT_EQ(icns, expected);
}

TEST(Icns, RefusesWhatNoIconCanHold) {
    auto not_png = fake_png(32, 32, 0);
    not_png[0] = 0;
    const std::vector<std::vector<std::vector<std::uint8_t>>> refused = {
        {}, {not_png}, {fake_png(32, 16, 0)}, {fake_png(48, 48, 0)}, {fake_png(32, 32, 1), fake_png(32, 32, 2)},
    };
    for (const auto& images : refused) EXPECT_THROW(pack_icns(images), IcnsError) << images.size() << " image(s)";
}

TEST(Icns, TheDrawnDefaultIconPacks) {
    std::ifstream in(NESK_DEFAULT_ICON_PNG, std::ios::binary);
    ASSERT_TRUE(in) << NESK_DEFAULT_ICON_PNG;
    const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(png_size(png), (PngSize{32, 32}));
    const auto icns = pack_icns({png});
    EXPECT_EQ(icns.size(), 8 + 2 * (8 + png.size()));
}

}  // namespace
}  // namespace nesk::assets
