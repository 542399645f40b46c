#include <gtest/gtest.h>

#include <algorithm>

#include "assets/default_icon.hpp"

namespace nesk::assets {
namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const auto* p = &image.rgba[(y * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(DefaultIcon, OpaqueDarkTileWithBrightGreenLetter) {
    const RgbaImage icon = default_window_icon();
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 4096u);
    EXPECT_EQ(default_window_icon().rgba.data(), icon.rgba.data());  // compiled-in, not copied

    int brightest_green = 0;
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const Pixel p = at(icon, x, y);
            EXPECT_EQ(p.a, 255) << x << "," << y;
            brightest_green = std::max(brightest_green, p.g);
            const bool border = x == 0 || y == 0 || x == 31 || y == 31;
            if (border) {
                for (int c : {p.r, p.g, p.b}) EXPECT_TRUE(c >= 10 && c <= 24) << x << "," << y << ": " << c;
            }
        }
    }
    EXPECT_EQ(brightest_green, 255);

    // The middle of the diagonal stroke is letter green; the corners are darker than the middle.
    const Pixel centre = at(icon, 16, 16);
    EXPECT_LE(centre.r, 10);
    EXPECT_GE(centre.g, 230);
    EXPECT_GE(centre.b, 110);
    EXPECT_LT(at(icon, 0, 0).r + at(icon, 0, 0).g, at(icon, 16, 1).r + at(icon, 16, 1).g);
}

}  // namespace
}  // namespace nesk::assets
