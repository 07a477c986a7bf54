// The view's context request, which needs no display to be made.
#include "gl/view_format.h"

#include <gtest/gtest.h>

namespace waves {
namespace {

TEST(ViewSurfaceFormat, AsksForACompatibilityContextOf8BitColoursWithoutAlpha)
{
    const QSurfaceFormat format = viewSurfaceFormat();
    EXPECT_EQ(format.renderableType(), QSurfaceFormat::OpenGL);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(format.redBufferSize(), 8);
    EXPECT_EQ(format.greenBufferSize(), 8);
    EXPECT_EQ(format.blueBufferSize(), 8);
    EXPECT_EQ(format.alphaBufferSize(), 0);
    EXPECT_EQ(format.depthBufferSize(), 32);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
}

} // namespace
} // namespace waves
