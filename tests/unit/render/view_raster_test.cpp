/*
 * Paints frame points into the raster and reads the pixels back, so a point's position and colour
 * are followed to the stored bytes. The first test drives a real renderer through a forced frame
 * and then a partial one over the same view, which shows that painting adds to what is there. The
 * others give the channel conversion and the raster hand-made values at and beyond their limits.
 */
#include "render/frame_recorder.h"
#include "render/frame_renderer.h"
#include "render/view_raster.h"
#include "tests/support/view_pixel.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <utility>

namespace waves {
namespace {

// The view keeps every point of a forced calm frame at its own pixel, in the colour the buffer stores, and stays
// black where no point went; a later frame changes only the pixels it draws.
TEST(ViewRaster, KeepsEachPointOfAFrameAtItsPixelAndTheRestBlack)
{
    WaterModel water;
    water.initMesh();
    PictureSurface picture;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 400; ++y)
            picture.setColour(x, y, (x % 256) | ((y % 256) << 8) | (((x + y) % 256) << 16));
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(picture);
    FrameRenderer renderer(Variant::Lagoon);
    FrameRecorder frame;
    const auto draw = [&](bool force) { renderer.drawMesh(water.mesh(), water.heightMap(), *planes, 20, force, frame); };
    const auto points = [&] { return frame.points(); };
    draw(true);
    auto view = std::make_unique<ViewRaster>();
    view->paint(points());
    std::set<std::pair<int, int>> pixels;
    for (const FramePoint &point : points()) {
        int x = -1, y = -1;
        ASSERT_TRUE(pixelOfPoint(point, x, y));
        pixels.insert({x, y});
    }
    EXPECT_EQ(pixels.size(), points().size()) << "two points landed on one pixel";
    int mismatches = 0;
    for (int x = 0; x < kViewSide && mismatches < 5; ++x) {
        for (int y = 0; y < kViewSide && mismatches < 5; ++y) {
            // The frame has 79 cells of 5 pixels each way, so pixels 395 to 399 get no point.
            const bool drawn = x < 395 && y < 395;
            const ViewPixel expected = drawn ? ViewPixel{storedChannel((x % 256) / 256.0f), storedChannel((y % 256) / 256.0f),
                                                         storedChannel(((x + y) % 256) / 256.0f)}
                                             : ViewPixel{};
            if (viewPixel(*view, x, y) != expected) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    // Pixel (394, 394) lies in the last cell, which an unforced frame still redraws, so the new
    // white reaches the view; 255 / 256 * 255 is 254.004, stored as 254.
    picture.setColour(394, 394, 0x00ffffff);
    planes->loadFrom(picture);
    draw(false); // the last column and row of cells only
    view->paint(points());
    EXPECT_EQ(viewPixel(*view, 394, 394), (ViewPixel{254, 254, 254}));
    EXPECT_EQ(viewPixel(*view, 3, 2), (ViewPixel{3, 2, 5}));
}

TEST(StoredChannel, ClampedToZeroAndOneThenScaledAndRoundedWithHalvesUp)
{
    // Values are scaled by 255: 128 / 256 gives 127.5 and goes up to 128, 129 / 256 gives 128.496
    // and stays at 128. A NaN counts as 0.
    const std::pair<float, int> cases[] = {
        {0.0f, 0},           {-1.0f / 256.0f, 0},   {-90.0f / 256.0f, 0},     {1.0f / 256.0f, 1},
        {127.0f / 256.0f, 127}, {128.0f / 256.0f, 128}, {129.0f / 256.0f, 128}, {255.0f / 256.0f, 254},
        {1.0f, 255},         {345.0f / 256.0f, 255}, {0.6f / 255.0f, 1},        {0.4f / 255.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::infinity(), 255}, {-0.0f, 0}};
    for (auto [value, stored] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(storedChannel(value), stored);
    }
}

TEST(ViewRaster, LastPointAtAPixelWinsAndPointsOffTheViewChangeNothing)
{
    auto view = std::make_unique<ViewRaster>();
    const float left = -1.0f, top = 1.0f;
    const float x399 = static_cast<float>(2.0 * 399 / 400.0 - 1.0), y399 = static_cast<float>(1.0 - 2.0 * 399 / 400.0);
    // The first two share pixel (0, 0), so green must replace red. The last four are off the view:
    // 1.0 across or -1.0 down would be pixel 400, -1.01 is left of the edge and NaN has no pixel.
    // They are white, so drawing one would light more bytes.
    const FramePoint points[] = {
        {1.0f, 0.0f, 0.0f, left, top},  {0.0f, 1.0f, 0.0f, left, top},       {0.0f, 0.0f, 1.0f, x399, y399},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, -1.01f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f, -1.0f},
        {1.0f, 1.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    view->paint(points);
    EXPECT_EQ(viewPixel(*view, 0, 0), (ViewPixel{0, 255, 0}));
    EXPECT_EQ(viewPixel(*view, 399, 399), (ViewPixel{0, 0, 255}));
    std::size_t lit = 0;
    for (std::uint8_t byte : view->rgbRows())
        lit += byte != 0;
    // One green byte and one blue byte are all that may be lit.
    EXPECT_EQ(lit, 2u) << "a point off the view was drawn";
    EXPECT_EQ(view->rgbRows().size(), std::size_t{400 * 400 * 3});
    EXPECT_EQ(view->rgbRows()[399 * ViewRaster::kRowBytes + 399 * 3 + 2], 255) << "rows run from the top, pixels left to right";
}

} // namespace
} // namespace waves
