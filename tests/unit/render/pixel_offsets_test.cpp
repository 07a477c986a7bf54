/*
 * Checks how far a pixel of the view is shifted by the water heights around it, under a refraction
 * rule and under a plain halved gradient. The arcsine comes first, then whole offsets on hand-made
 * height maps, then the refraction factor alone. OffsetScene holds one map, which has to be built
 * before lagoonAt reads it; setUpPixel replaces it, so no case sees the heights of the one before.
 */
#include "render/pixel_offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace waves {
namespace {

TEST(ASin, RightAngleConstantAndTheBranchAboveOne)
{
    EXPECT_EQ(ASin(1.0), 1.5707963267949);
    EXPECT_EQ(ASin(-1.0), -1.5707963267949);
    EXPECT_NE(ASin(1.0), std::asin(1.0)); // the written constant, not pi/2
    EXPECT_EQ(ASin(0.0), 0.0);
    // Above one the expected angle is atan(x / sqrt(x * x - 1)): 1.5 / sqrt(1.25) equals 3 /
    // sqrt(5). std::asin would give NaN here.
    EXPECT_DOUBLE_EQ(ASin(1.5), std::atan(3.0 / std::sqrt(5.0)));
    EXPECT_DOUBLE_EQ(ASin(0.5), std::asin(0.5));
    EXPECT_DOUBLE_EQ(ASin(-1.2), -ASin(1.2));
}

/// A height map with one pixel set up for a chosen difference along x and a chosen own height.
class OffsetScene : public ::testing::Test {
protected:
    PixelOffset lagoonAt(std::int16_t i, std::int16_t j, std::int16_t distortion)
    {
        PixelOffset offset{};
        getDxDy(*map, distortion, i, j, offset.dx, offset.dy);
        return offset;
    }
    void setUpPixel(int i, int j, float differenceX, float height)
    {
        // Only the right neighbour is raised and the left one stays zero, so the difference across
        // the pixel is differenceX whatever its own height.
        map = std::make_unique<HeightMap>();
        (*map)(i + 1, j).height = differenceX;
        (*map)(i, j).height = height;
    }
    std::unique_ptr<HeightMap> map;
};

TEST_F(OffsetScene, RefractionExamples)
{
    struct Case {
        float difference;
        float height;
        std::int16_t distortion;
        std::int16_t dx;
    };
    // Each dx is the pixel's height times the factor for difference / distortion: 10 / 20 = 0.5
    // has the factor -0.28, and -0.28 * 50 = -14. Turning the sign of the slope or of the height
    // turns the sign of the offset.
    const Case cases[] = {
        {10.0f, 50.0f, 20, -14}, {18.0f, 100.0f, 20, -94}, {17.0f, 100.0f, 20, -72}, {200.0f, 100.0f, 2, 73},
        {-10.0f, 50.0f, 20, 14}, {10.0f, -50.0f, 20, 14},  {0.0f, 100.0f, 20, 0},    {40.0f, 0.0f, 20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.difference << " " << c.height << " " << c.distortion);
        setUpPixel(5, 7, c.difference, c.height);
        const PixelOffset offset = lagoonAt(5, 7, c.distortion);
        EXPECT_EQ(offset.dx, c.dx);
        EXPECT_EQ(offset.dy, 0);
    }
}

TEST_F(OffsetScene, DifferenceIsRoundedBeforeTheDivision)
{
    // Ties go to the even integer. Left unrounded, 2.5 over distortion 2 would be the ratio 1.25
    // instead of 1, which has a clearly different factor.
    const std::pair<float, float> sameAs[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-0.5f, 0.0f}, {1.5f, 2.0f}};
    for (auto [difference, rounded] : sameAs) {
        SCOPED_TRACE(difference);
        setUpPixel(5, 7, difference, 100.0f);
        const PixelOffset exact = lagoonAt(5, 7, 2);
        setUpPixel(5, 7, rounded, 100.0f);
        EXPECT_EQ(exact.dx, lagoonAt(5, 7, 2).dx);
    }
}

TEST_F(OffsetScene, EdgePixelsReadTheZeroMargin)
{
    map = std::make_unique<HeightMap>();
    (*map)(0, 0).height = 100.0f;
    (*map)(1, 0).height = 10.0f;
    (*map)(0, 1).height = 10.0f;
    // The difference along x is 10 minus the zero beyond the edge. The height 100 is twice the 50
    // that gave -14 above.
    const PixelOffset offset = lagoonAt(0, 0, 20);
    EXPECT_EQ(offset.dx, -14 * 2);
    EXPECT_EQ(offset.dy, offset.dx);
}

TEST(RefractionFactor, FollowsTheShapeOfTheBentTangent)
{
    // The values agree with tan(atan(t) - ASin(1.5 * sin(atan(t)))). At t = 2 the inner sine is
    // 1.342, above one, and ASin gives 56.3 degrees; 63.4 - 56.3 = 7.1 degrees, whose tangent is
    // 0.125. The inner sine reaches one near t = 0.894, where the curve turns back up.
    const std::pair<double, double> shape[] = {{0.1, -0.05}, {0.5, -0.28}, {0.8, -0.60}, {0.9, -0.94}, {1.0, -0.5},
                                               {1.5, -0.05}, {2.0, 0.125}, {5.0, 0.47},  {10.0, 0.60}, {100.0, 0.73}};
    for (auto [t, g] : shape) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(refractionFactor(static_cast<std::int16_t>(std::lround(t * 10)), 10), g, 0.01);
        EXPECT_NEAR(refractionFactor(static_cast<std::int16_t>(-std::lround(t * 10)), 10), -g, 0.01);
    }
    EXPECT_NEAR(refractionFactor(89, 100), -0.97, 0.01);
}

TEST(GradientOffset, HalvesTheForwardDifferenceWithTiesToEven)
{
    // Half of 1 is 0.5 and goes to 0, half of 3 is 1.5 and goes to 2, half of 5 is 2.5 and goes to
    // 2.
    const std::pair<float, std::int16_t> cases[] = {{1.0f, 0}, {3.0f, 2}, {-1.0f, 0}, {-3.0f, -2}, {5.0f, 2}, {200.0f, 100}};
    for (auto [difference, offset] : cases) {
        SCOPED_TRACE(difference);
        auto map = std::make_unique<HeightMap>();
        (*map)(10, 20).height = 1.0f;
        (*map)(11, 20).height = 1.0f + difference;
        (*map)(10, 21).height = 1.0f - difference;
        const PixelOffset result = gradientOffset(*map, 10, 20);
        EXPECT_EQ(result.dx, offset);
        EXPECT_EQ(result.dy, -offset);
    }
}

TEST(PixelOffsets, CalmSurfaceGivesNoOffsetUnderEitherRule)
{
    auto map = std::make_unique<HeightMap>();
    RefractionTable table;
    table.prepare(20);
    for (int x : {0, 1, 200, 394}) {
        for (int y : {0, 7, 394}) {
            const PixelOffset refracted = refractionOffset(*map, table, x, y);
            const PixelOffset gradient = gradientOffset(*map, x, y);
            EXPECT_EQ(refracted.dx, 0);
            EXPECT_EQ(refracted.dy, 0);
            EXPECT_EQ(gradient.dx, 0);
            EXPECT_EQ(gradient.dy, 0);
        }
    }
}

} // namespace
} // namespace waves
