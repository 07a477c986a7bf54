#include "movie/gif_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace waves {
namespace {

std::vector<std::uint8_t> pixelsOf(int count, std::uint32_t (*colour)(int))
{
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t c = colour(i);
        rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    return rgb;
}

// A frame of at most 255 colours that differ in the top five bits of some channel, however unevenly spread,
// keeps every one exactly; the last entry stays free and transparent for the pixels that do not change.
TEST(GifPalette, FewColoursAreKeptExactly)
{
    struct Case {
        const char *name;
        int pixels;
        std::uint32_t (*colour)(int);
    };
    const Case cases[] = {
        {"one colour", 1000, [](int) { return 0x123456u; }},
        {"32 greys", 32 * 7, [](int i) { return 0x080808u * static_cast<std::uint32_t>(i % 32) + 0x030303u; }},
        {"255 colours", 255 * 3, [](int i) { return static_cast<std::uint32_t>(i % 255) * 0x000811u & 0xf8f8f8u; }},
        {"a few far apart, one rare", 5000,
         [](int i) { return i == 17 ? 0xff00ffu : (i % 3 == 0 ? 0x000000u : i % 3 == 1 ? 0xffffffu : 0x208040u); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<std::uint8_t> rgb = pixelsOf(test.pixels, test.colour);
        GifPalette palette;
        palette.pickFrom(rgb.data(), static_cast<std::size_t>(test.pixels));
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(test.pixels));
        EXPECT_EQ(palette.map(rgb.data(), indices.size(), indices.data()), 0.0);
        for (int i = 0; i < test.pixels; ++i) {
            ASSERT_NE(indices[static_cast<std::size_t>(i)], GifPalette::kTransparent);
            EXPECT_EQ(palette.entries()[indices[static_cast<std::size_t>(i)]], 0xff000000u | test.colour(i)) << i;
        }
        EXPECT_EQ(palette.entries()[GifPalette::kTransparent], 0u);
    }
}

// A frame of many colours gets 255 of them, each pixel the nearest, within a few steps of a channel.
TEST(GifPalette, ManyColoursMapToNearOnes)
{
    const int kPixels = 400 * 400;
    const std::vector<std::uint8_t> rgb =
        pixelsOf(kPixels, [](int i) { return static_cast<std::uint32_t>((i % 400) * 255 / 399) << 16 |
                                               static_cast<std::uint32_t>((i / 400) * 255 / 399) << 8 | 0x40u; });
    GifPalette palette;
    palette.pickFrom(rgb.data(), kPixels);
    std::vector<std::uint8_t> indices(kPixels);
    const double meanSquared = palette.map(rgb.data(), kPixels, indices.data());
    EXPECT_LT(meanSquared, 60.0);
    EXPECT_EQ(std::set<std::uint8_t>(indices.begin(), indices.end()).size(), 255u);
}

} // namespace
} // namespace waves
