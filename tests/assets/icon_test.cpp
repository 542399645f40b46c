#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "assets/default_icon.hpp"
#include "assets/icon/draw.hpp"
#include "assets/icon/png.hpp"
#include "config/desktop_files.hpp"

namespace nesk::icon {
namespace {

std::uint32_t be32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

// A PNG reader for exactly what encode_png writes: checks every chunk's CRC, inflates the
// image data and undoes each row's filter.
struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

Decoded decode(const std::string& png) {
    Decoded out;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    std::string idat;
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string body = png.substr(at + 4, 4 + length);
        EXPECT_EQ(be32(png, at + 8 + length), crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())))
            << type;
        types.push_back(type);
        if (type == "IHDR") {
            out.width = be32(png, at + 8);
            out.height = be32(png, at + 12);
            EXPECT_EQ(png.substr(at + 16, 5), std::string("\x08\x06\x00\x00\x00", 5));
        }
        if (type == "IDAT") idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    const std::size_t stride = std::size_t(out.width) * 4;
    std::vector<std::uint8_t> raw((stride + 1) * out.height);
    uLongf raw_size = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())), Z_OK);
    EXPECT_EQ(raw_size, raw.size());
    out.rgba.resize(stride * out.height);
    for (std::size_t y = 0; y < out.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        EXPECT_LE(filter, 4) << y;
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? out.rgba[y * stride + i - 4] : 0;
            const int b = y > 0 ? out.rgba[(y - 1) * stride + i] : 0;
            const int c = (y > 0 && i >= 4) ? out.rgba[(y - 1) * stride + i - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
            }
            out.rgba[y * stride + i] = std::uint8_t(raw[y * (stride + 1) + 1 + i] + predicted);
        }
    }
    return out;
}

TEST(IconDrawing, At32ItIsTheCompiledInWindowIcon) {
    const RgbaImage compiled = assets::default_window_icon();
    const std::vector<std::uint8_t> drawn = draw_icon(32);
    ASSERT_EQ(drawn.size(), compiled.rgba.size());
    EXPECT_EQ(std::memcmp(drawn.data(), compiled.rgba.data(), drawn.size()), 0);
}

TEST(IconDrawing, EverySizeIsDrawnNotScaled) {
    for (int size : kHicolorIconSizes) {
        const std::vector<std::uint8_t> px = draw_icon(size);
        ASSERT_EQ(px.size(), std::size_t(size) * size * 4) << size;
        auto at = [&](int x, int y) { return &px[(std::size_t(y) * size + x) * 4]; };
        // Opaque dark corners, the letter's full green on the diagonal's middle at every size.
        EXPECT_EQ(at(0, 0)[3], 255) << size;
        EXPECT_LE(at(0, 0)[1], 24) << size;
        EXPECT_GE(at(size / 2, size / 2)[1], 230) << size;
        // The stems sit at the same place of the design grid.
        EXPECT_GE(at(size * 11 / 32, size / 2)[1], 200) << size;
        EXPECT_LE(at(size * 16 / 32, size * 10 / 32)[1], 200) << size << ": inside the N, above the diagonal";
    }
    // At 512 the stroke edge is sharp: a rendered edge spans a pixel or two, a 32-pixel bitmap
    // scaled up would spread it over sixteen.
    const int size = 512;
    const std::vector<std::uint8_t> px = draw_icon(size);
    int ramp = 0;
    for (int x = 100; x < 200; ++x) {
        const int g = px[(std::size_t(256) * size + x) * 4 + 1];
        if (g > 120 && g < 240) ++ramp;
    }
    EXPECT_LE(ramp, 3);
    EXPECT_TRUE(draw_icon(0).empty());
}

TEST(IconPng, DecodesToThePixelsItWasGiven) {
    for (int size : {1, 16, 33, 256}) {
        const std::vector<std::uint8_t> px = draw_icon(size);
        const Decoded d = decode(encode_png(px, std::uint32_t(size), std::uint32_t(size)));
        EXPECT_EQ(d.width, std::uint32_t(size));
        EXPECT_EQ(d.height, std::uint32_t(size));
        EXPECT_TRUE(d.rgba == px) << size;
    }
    // Translucent and non-square pixels survive too.
    std::vector<std::uint8_t> odd(3 * 2 * 4);
    for (std::size_t i = 0; i < odd.size(); ++i) odd[i] = std::uint8_t(i * 37 + 250);
    const Decoded d = decode(encode_png(odd, 3, 2));
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.height, 2u);
    EXPECT_TRUE(d.rgba == odd);
    EXPECT_TRUE(encode_png(odd, 2, 2).empty()) << "pixel count and size disagree";
    EXPECT_TRUE(encode_png({}, 0, 0).empty());
}

}  // namespace
}  // namespace nesk::icon
