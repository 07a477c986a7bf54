// A drawn point's colour arguments: the channel values, shade added, over 256.
#include "render/frame_point.h"

#include <gtest/gtest.h>

namespace waves {
namespace {

TEST(FramePointColour, DividesBy256AndLeavesClampingToOpenGL)
{
    const FramePoint bright = makeFramePoint(255 + 90, 255 + 90, 255 + 90, 0.0f, 0.0f);
    EXPECT_EQ(bright.red, 345.0f / 256.0f);
    const FramePoint dark = makeFramePoint(255 - 90, 255 - 90, 255 - 90, 0.0f, 0.0f);
    EXPECT_EQ(dark.blue, 165.0f / 256.0f);
    const FramePoint outside = makeFramePoint(-1, 0, 0, 0.0f, 0.0f);
    EXPECT_EQ(outside.red, -1.0f / 256.0f);
    EXPECT_EQ(outside.green, 0.0f);
}

} // namespace
} // namespace waves
