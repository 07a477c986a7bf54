/*
 * Draws a calm 400 by 400 picture for each pairing of variant and pixel path, and checks which
 * cells reach the recorder and in what order. A frame covers 79 by 79 cells of 5 by 5 pixels, cell
 * (i, j) starting at node (i, j). Drawing also counts down the nodes' redraw marks, so the
 * expected counts depend on how many frames were drawn before. Two separate tests pin the shade of
 * a height and the source pixel of a refracted point.
 */
#include "render/frame_recorder.h"
#include "render/frame_renderer.h"
#include "tests/support/pixel_paths.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace waves {
namespace {

/// A started, calm water model with a picture whose every pixel has its own colour, drawn by a variant's renderer
/// through a pixel path.
class Frames : public ::testing::TestWithParam<std::tuple<Variant, PixelPath>> {
protected:
    void SetUp() override
    {
        // A path that is unavailable gives a reason, and skipping here keeps the test body from
        // running as well.
        if (const std::string why = pathUnavailable(std::get<1>(GetParam())); !why.empty())
            GTEST_SKIP() << why;
        water.initMesh();
        // Red carries x, green y and blue their sum, each modulo 256 to fit its byte: pixel (3, 2)
        // gives 3, 2 and 5, so swapped axes would show.
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 400; ++y)
                picture.setColour(x, y, (x % 256) | ((y % 256) << 8) | (((x + y) % 256) << 16));
        planes->loadFrom(picture);
    }
    /// One frame; returns the number of pixels it drew.
    std::int32_t draw(bool force = false)
    {
        return renderer.drawMesh(water.mesh(), water.heightMap(), *planes, 20, force, frame);
    }
    /// The points of the last frame.
    std::span<const FramePoint> points() const { return frame.points(); }

    WaterModel water;
    PictureSurface picture;
    std::unique_ptr<ImagePlanes> planes = std::make_unique<ImagePlanes>();
    FrameRenderer renderer{std::get<0>(GetParam()), std::get<1>(GetParam())};
    FrameRecorder frame;
};

TEST_P(Frames, FirstFrameDrawsEveryCellThenOnlyTheLastColumnAndRow)
{
    EXPECT_EQ(draw(), 156025);
    EXPECT_EQ(points().size(), 156025u);
    const FramePoint &first = points().front();
    EXPECT_EQ(first.x, -1.0f);
    EXPECT_EQ(first.y, 1.0f);
    EXPECT_EQ(points()[1].y, static_cast<float>(1.0 - 2.0 / 400.0)); // y runs fastest inside a cell
    // Nodes in column and row 79 start no cell, so their marks stay 1 and the cells touching them
    // stay dirty: 79 + 79 - 1 = 157 cells of 25 pixels.
    EXPECT_EQ(draw(), 3925);
    std::set<std::pair<float, float>> cornersOfCells;
    for (const FramePoint &point : points())
        cornersOfCells.insert({point.x, point.y});
    EXPECT_EQ(cornersOfCells.size(), 3925u);
    EXPECT_EQ(water.mesh()(79, 79).refresh, 1);
    EXPECT_EQ(water.mesh()(78, 78).refresh, 0);
}

TEST_P(Frames, PixelsFrom395OnAreNeverDrawn)
{
    draw(true);
    // Cell 78 ends at pixel 78 * 5 + 4 = 394, and pixel p lies at 2p / 400 - 1 across and 1 - 2p /
    // 400 down.
    const float lastX = static_cast<float>(2.0 * 394 / 400.0 - 1.0);
    const float lastY = static_cast<float>(1.0 - 2.0 * 394 / 400.0);
    EXPECT_EQ(lastX, 0.97f);
    EXPECT_EQ(lastY, -0.97f);
    for (const FramePoint &point : points()) {
        ASSERT_LE(point.x, lastX);
        ASSERT_GE(point.y, lastY);
    }
    EXPECT_EQ(points().back().x, lastX);
    EXPECT_EQ(points().back().y, lastY);
}

TEST_P(Frames, OnlyTheFirstCornerIsCountedDown)
{
    draw();
    draw();
    water.mesh()(11, 21).refresh = 1; // the far corner of cell (10, 20)
    // Node (11, 21) is a corner of four cells, and the one that counts it down is drawn last of
    // them, so all four still see the 1.
    EXPECT_EQ(draw(), (157 + 4) * 25);
    EXPECT_EQ(water.mesh()(11, 21).refresh, 0); // counted down by its own cell, (11, 21)
    EXPECT_EQ(draw(), 3925);
    EXPECT_EQ(water.mesh()(11, 21).refresh, 0); // never wraps below 0
    water.mesh()(12, 22).refresh = 2;           // only the value 1 makes a cell dirty
    EXPECT_EQ(draw(), 3925);
    EXPECT_EQ(water.mesh()(12, 22).refresh, 1);
}

TEST_P(Frames, ForcedFrameDrawsEverythingAndStillCountsDown)
{
    draw();
    water.mesh()(30, 30).refresh = 1;
    EXPECT_EQ(draw(true), 156025);
    EXPECT_EQ(water.mesh()(30, 30).refresh, 0);
}

TEST_P(Frames, CalmSurfaceShowsThePictureUnshaded)
{
    draw(true);
    const FramePoint &point = points()[5 * 3 + 2]; // cell (0, 0), pixel (3, 2)
    EXPECT_EQ(point.red, 3 / 256.0f);
    EXPECT_EQ(point.green, 2 / 256.0f);
    EXPECT_EQ(point.blue, 5 / 256.0f);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Frames, ::testing::Combine(::testing::ValuesIn(kVariants), ::testing::ValuesIn(kPixelPaths)),
                         [](const auto &info) {
                             return std::string(variantName(std::get<0>(info.param))) + "_" + pathName(std::get<1>(info.param));
                         });

TEST(Shade, TiesRoundToEvenAcrossTheRange)
{
    // The shade is nine tenths of the height: 5 gives 4.5 and goes to 4, 15 gives 13.5 and goes to
    // 14.
    const std::pair<float, std::int16_t> cases[] = {{5.0f, 4}, {15.0f, 14}, {-100.0f, -90}, {100.0f, 90}, {0.0f, 0}, {-5.0f, -4}};
    for (auto [height, shade] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(shadeForHeight(height), shade);
    }
}

TEST(SourcePosition, OffsetLeavingThePictureIsDroppedForThatAxisAlone)
{
    WaterModel water;
    water.initMesh();
    // Shallows at pixel (0, 2): forward difference -100 along x gives dx = -50 (off the picture),
    // +20 along y gives dy = 10.
    auto map = std::make_unique<HeightMap>(water.heightMap());
    (*map)(0, 2).height = 0.0f;
    (*map)(1, 2).height = -100.0f;
    (*map)(0, 3).height = 20.0f;
    PictureSurface picture;
    // The source wanted: x stays 0 because -50 is dropped, while y moves to 2 + 10 = 12. Dropping
    // both offsets would show the colour set at (0, 2) instead.
    picture.setColour(0, 12, 0x00030201);
    picture.setColour(0, 2, 0x00060504);
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(picture);
    FrameRenderer renderer(Variant::Shallows);
    FrameRecorder frame;
    renderer.drawMesh(water.mesh(), *map, *planes, 0, true, frame);
    const FramePoint &point = frame.points()[2];
    EXPECT_EQ(point.red, 1 / 256.0f);
    EXPECT_EQ(point.green, 2 / 256.0f);
    EXPECT_EQ(point.blue, 3 / 256.0f);
}

} // namespace
} // namespace waves
