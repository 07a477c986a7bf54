/*
 * Checks how a packed colour breaks into red, green and blue and where the planes keep the
 * results. The split is compared with fixed cases, then with a slower reference over the whole
 * colour range. The last test sets pixels on a surface, loads the planes and reads them with the
 * indices both ways round.
 */
#include "render/image_planes.h"
#include "sim/numeric.h"

#include <gtest/gtest.h>

#include <memory>

namespace waves {
namespace {

// The split by its arithmetic step by step, in doubles, with the remainders keeping the sign of the dividend.
ColourChannels splitColourStepByStep(std::int32_t colour)
{
    const auto red = static_cast<std::int16_t>(colour % 256);
    // Taking red off modulo 2^32 rules out signed overflow; for -1 red is -1 and nothing is left
    // for green and blue.
    const std::int32_t withoutRed = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour) - static_cast<std::uint32_t>(red));
    const auto green = static_cast<std::int16_t>(roundToInt32(static_cast<double>(withoutRed) / 256.0) % 256);
    // The division is exact, so the rounding changes nothing: 0x00123456 gives 4660, less 52, over
    // 256, which is 18.
    const std::int16_t blue = roundToInt16((static_cast<double>(withoutRed) / 256.0 - green) / 256.0);
    return {red, green, blue};
}

TEST(SplitColour, ChannelsComeFromTheLowThreeBytes)
{
    struct Case {
        std::int32_t colour;
        ColourChannels channels;
    };
    const Case cases[] = {
        {0x00FFFFFF, {255, 255, 255}}, {0x000000FF, {255, 0, 0}}, {0x00FF0000, {0, 0, 255}}, {0x00123456, {86, 52, 18}},
        {-1, {-1, 0, 0}},              {0, {0, 0, 0}},            {300, {44, 1, 0}},         {0x0000FF00, {0, 255, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        const ColourChannels channels = splitColour(c.colour);
        EXPECT_EQ(channels.red, c.channels.red);
        EXPECT_EQ(channels.green, c.channels.green);
        EXPECT_EQ(channels.blue, c.channels.blue);
    }
}

TEST(SplitColour, EverySurfaceColourSplitsAsItsArithmeticStepByStep)
{
    // Every colour value a surface can hold, and the -1 of positions outside it.
    int differing = 0;
    for (std::int32_t colour = -1; colour <= 0xFFFFFF; ++colour) {
        const ColourChannels fast = splitColour(colour);
        const ColourChannels stepped = splitColourStepByStep(colour);
        if (fast.red != stepped.red || fast.green != stepped.green || fast.blue != stepped.blue) {
            // The count goes on past three, but only the first three are reported, so a broken
            // split cannot flood the log.
            if (++differing <= 3)
                ADD_FAILURE() << "colour " << colour << ": " << fast.red << ", " << fast.green << ", " << fast.blue
                              << " instead of " << stepped.red << ", " << stepped.green << ", " << stepped.blue;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(ImagePlanes, ColumnsRunAlongTheFirstIndex)
{
    PictureSurface surface;
    surface.setColour(10, 3, 0x000000FF);
    surface.setColour(399, 0, 0x00FF0000);
    auto planes = std::make_unique<ImagePlanes>();
    planes->loadFrom(surface);
    EXPECT_EQ(planes->imgR(10, 3), 255);
    EXPECT_EQ(planes->imgR(3, 10), 0);
    EXPECT_EQ(planes->imgB(399, 0), 255);
    EXPECT_EQ(planes->imgB(0, 399), 0);
    // One column past the edge reads as -1, a value the split therefore has to accept.
    EXPECT_EQ(surface.colourAt(400, 0), -1);
}

} // namespace
} // namespace waves
