#include "picture/cover_scaling.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace waves {
namespace {

// A picture of 32-bit words 0xffRRGGBB, as Qt holds one.
struct Words {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    PixelRows rows() const { return {pixels.data(), static_cast<std::size_t>(width), width, height}; }
};

std::uint32_t word(int red, int green, int blue)
{
    return 0xff000000u | static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue);
}

std::int32_t colour(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

Words makeWords(int width, int height, const std::function<std::uint32_t(int, int)> &at)
{
    Words words{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words.pixels.push_back(at(x, y));
    return words;
}

// The word's colour as the surface holds it, 0x00BBGGRR.
std::int32_t asColour(std::uint32_t word)
{
    return colour(static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff), static_cast<int>(word & 0xff));
}

// Every view pixel's colour against the one expected; at most a few failures reported.
void expectView(const PictureSurface &surface, const std::function<std::int32_t(int, int)> &expected)
{
    int wrong = 0;
    for (int y = 0; y < kViewSide && wrong < 5; ++y)
        for (int x = 0; x < kViewSide && wrong < 5; ++x)
            if (surface.colourAt(x, y) != expected(x, y)) {
                ++wrong;
                ADD_FAILURE() << "view pixel (" << x << ", " << y << ") is " << std::hex << surface.colourAt(x, y)
                              << " instead of " << expected(x, y);
            }
}

TEST(CoverScaling, APictureOfTheViewsSizeIsTakenPixelForPixel)
{
    const Words picture = makeWords(400, 400, [](int x, int y) { return word(x & 0xff, y & 0xff, (x * y) & 0xff); });
    expectView(coverView(picture.rows()), [&](int x, int y) { return asColour(picture.pixels[y * 400 + x]); });
}

// Wider or taller pictures of the view's height or width: the middle, untouched, whatever lies beyond it.
TEST(CoverScaling, TheMiddleOfAPictureOneSideOfTheViewsSizeIsCutOut)
{
    struct Case {
        int width;
        int height;
        int firstColumn; // of the picture, shown at view column 0
        int firstRow;
    };
    for (const Case &c : {Case{800, 400, 200, 0}, Case{400, 1000, 0, 300}, Case{401, 400, 0, 0}, Case{400, 403, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Words picture = makeWords(c.width, c.height, [](int x, int y) { return word((x * 3) & 0xff, (y * 5) & 0xff, (x ^ y) & 0xff); });
        expectView(coverView(picture.rows()),
                   [&](int x, int y) { return asColour(picture.pixels[(y + c.firstRow) * c.width + x + c.firstColumn]); });
    }
}

// A wide picture whose middle is one colour and whose sides are others: the view shows the middle alone, so the
// picture was scaled by the same factor both ways and cut to its middle.
TEST(CoverScaling, ProportionsAreKeptAndTheSidesCutOff)
{
    struct Case {
        int width;
        int height;
    };
    for (const Case &c : {Case{4000, 3000}, Case{1200, 300}, Case{300, 1200}, Case{150, 100}, Case{7, 3}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const int side = std::min(c.width, c.height);
        const int left = (c.width - side) / 2;
        const int top = (c.height - side) / 2;
        const Words picture = makeWords(c.width, c.height, [&](int x, int y) {
            const bool inside = x >= left && x < left + side && y >= top && y < top + side;
            return inside ? word(30, 160, 90) : word(250, 0, 250);
        });
        expectView(coverView(picture.rows()), [](int, int) { return colour(30, 160, 90); });
    }
}

// Shrinking by two averages each 2 x 2 block, rounding halves up; by three and a half, what each view pixel covers.
TEST(CoverScaling, ShrinkingAveragesWhatEachViewPixelCovers)
{
    const Words chequer = makeWords(800, 800, [](int x, int y) { return (x + y) % 2 ? word(255, 1, 10) : word(0, 0, 0); });
    expectView(coverView(chequer.rows()), [](int, int) { return colour(128, 1, 5); });

    // 1400 pixels to 400: view pixel i covers picture pixels 3.5 i .. 3.5 i + 3.5, and so half of one stripe
    // pixel, at its end for even i, at its start for odd i.
    const Words stripes = makeWords(1400, 1400, [](int x, int) { return x % 7 == 3 ? word(140, 0, 0) : word(0, 0, 0); });
    expectView(coverView(stripes.rows()), [](int, int) { return colour(20, 0, 0); });
}

// Enlarging interpolates between the two nearest pixels along each axis: black and white halves blend over the
// two view pixels whose centres lie between the middle pixels' centres.
TEST(CoverScaling, EnlargingInterpolatesLinearly)
{
    const Words halves = makeWords(200, 200, [](int x, int) { return x < 100 ? word(0, 0, 0) : word(255, 255, 255); });
    const PictureSurface surface = coverView(halves.rows());
    // View pixel i's centre lies at (2 i + 1) / 4 - 1/2 in picture pixels: 99.25 for 199, 99.75 for 200.
    for (int y : {0, 133, 399}) {
        EXPECT_EQ(surface.colourAt(0, y), 0);
        EXPECT_EQ(surface.colourAt(198, y), 0);
        EXPECT_EQ(surface.colourAt(199, y), colour(64, 64, 64));
        EXPECT_EQ(surface.colourAt(200, y), colour(191, 191, 191));
        EXPECT_EQ(surface.colourAt(201, y), 0xffffff);
        EXPECT_EQ(surface.colourAt(399, y), 0xffffff);
    }
    const Words dot = makeWords(1, 1, [](int, int) { return word(9, 99, 199); });
    expectView(coverView(dot.rows()), [](int, int) { return colour(9, 99, 199); });
}

// Laid whole, a picture of one colour fills a band of the view, its longer side the view's 400 pixels and its
// shorter side the nearest whole number of them, at least one, centred (the lower position where the middle falls
// between two pixels), black around.
TEST(WholeInView, ThePictureFillsACentredBandBlackAround)
{
    struct Case {
        int width;
        int height;
        int left, top, right, bottom; // the view pixels that show the picture, the last ones included
    };
    const Case cases[] = {
        {800, 400, 0, 100, 399, 299},  // 400 x 200
        {400, 1000, 120, 0, 279, 399}, // 160 x 400
        {1000, 3, 0, 199, 399, 199},   // 1.2 rows: one
        {7, 3, 0, 114, 399, 284},      // 171.4 rows: 171, from (400 - 171) / 2 = 114.5 down
        {3, 2000, 199, 0, 199, 399},   // 0.6 of a column: one
        {16384, 5, 0, 199, 399, 199},  // 0.12 of a row: still one
        {401, 400, 0, 0, 399, 398},    // 399.002 rows: 399, from row 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Words picture = makeWords(c.width, c.height, [](int, int) { return word(30, 160, 90); });
        expectView(wholeInView(picture.rows()), [&](int x, int y) {
            return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom ? colour(30, 160, 90) : 0;
        });
    }
}

// The whole picture shows, scaled alike both ways: a wide picture's left and right halves take the view's left
// and right halves, averaged as when covering; a picture of the view's size is taken pixel for pixel.
TEST(WholeInView, EveryPartShowsScaledAlikeBothWays)
{
    const Words halves = makeWords(1600, 800, [](int x, int y) {
        return x < 800 ? word(200, 0, 0) : (x + y) % 2 ? word(0, 0, 255) : word(0, 0, 0);
    });
    expectView(wholeInView(halves.rows()), [](int x, int y) {
        return y < 100 || y >= 300 ? 0 : x < 200 ? colour(200, 0, 0) : colour(0, 0, 128);
    });
    const Words picture = makeWords(400, 400, [](int x, int y) { return word(x & 0xff, y & 0xff, (x * y) & 0xff); });
    expectView(wholeInView(picture.rows()), [&](int x, int y) { return asColour(picture.pixels[y * 400 + x]); });
    expectView(fitView(picture.rows(), PictureFit::Whole), [&](int x, int y) { return asColour(picture.pixels[y * 400 + x]); });
}

} // namespace
} // namespace waves
