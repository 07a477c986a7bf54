/*
 * Fixes the edge behaviour of the conversions from floating point to integers, where values
 * outside the target range throw ConversionError, and of wrap16, which wraps around instead.
 */
#include "sim/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace waves {
namespace {

struct RoundCase {
    double value;
    int expected;
};

TEST(RoundToInt16, TiesGoToEvenAndTheEndsOfTheRangeHold)
{
    // The range is judged after rounding: -32768.5 is a tie that goes to -32768 and fits. The
    // value just below 0.5 must give 0, though adding 0.5 and flooring would give 1.
    const RoundCase cases[] = {
        {2.5, 2},       {3.5, 4},         {-0.5, 0},          {-2.5, -2},         {-3.5, -4},    {0.49999999999999994, 0},
        {-1.5, -2},     {12.5, 12},       {37.5, 38},         {4.5, 4},           {13.5, 14},    {-0.7, -1},
        {32767.4, 32767}, {-32768.5, -32768}, {-32767.5, -32768}, {1e-300, 0},
    };
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundToInt16(c.value), c.expected);
    }
}

TEST(RoundToInt16, OutOfRangeOrNaNIsAnError)
{
    // 32767.5 is a tie whose even neighbour is 32768, one too many.
    for (double value : {32767.5, 32768.0, -32768.51, 1e9, -1e9, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(roundToInt16(value), ConversionError);
    }
}

TEST(RoundToInt32, TiesToEvenAndRange)
{
    EXPECT_EQ(roundToInt32(25.5), 26);
    EXPECT_EQ(roundToInt32(24.5), 24);
    EXPECT_EQ(roundToInt32(0.5), 0);
    EXPECT_EQ(roundToInt32(2147483647.4), 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int.
    EXPECT_EQ(roundToInt32(-2147483648.5), -2147483647 - 1);
    EXPECT_THROW(roundToInt32(2147483647.5), ConversionError);
    EXPECT_THROW(roundToInt32(std::nan("")), ConversionError);
}

TEST(FloorToInt16, RoundsTowardsMinusInfinityWithinRange)
{
    // Negative values tell floor from truncation: -0.5 gives -1, not 0.
    const RoundCase cases[] = {{12.7, 12}, {3.2, 3}, {-0.5, -1}, {-3.0, -3}, {-32768.0, -32768}, {32767.99, 32767}, {0.0, 0}};
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(floorToInt16(c.value), c.expected);
    }
    for (double value : {-32768.01, 32768.0, std::nan("")}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(floorToInt16(value), ConversionError);
    }
}

TEST(Wrap16, WrapsAroundTheSixteenBitRange)
{
    EXPECT_EQ(wrap16(32767 + 1), -32768);
    EXPECT_EQ(wrap16(-32768 - 1), 32767);
    // 65535 - 65536 = -1.
    EXPECT_EQ(wrap16(65535), -1);
}

} // namespace
} // namespace waves
