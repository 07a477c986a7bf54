// The five-step weights of the height map.
#include "sim/interpolation_weights.h"

#include <gtest/gtest.h>

namespace waves {
namespace {

TEST(InterpolationWeights, RunningSumsGiveTheTabledFloats)
{
    const InterpolationWeight expected[] = {
        {0.0f, 1.0f},
        {0.200000003f, 0.800000012f},
        {0.400000006f, 0.600000024f},
        {0.600000024f, 0.400000006f},
        {0.800000012f, 0.199999973f},
    };
    const auto rows = makeInterpolationWeights();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].weight, expected[k].weight);
        EXPECT_EQ(rows[k].complement, expected[k].complement);
    }
    // The complements are not 1 - weight.
    EXPECT_NE(rows[3].complement, 1.0f - rows[3].weight);
    EXPECT_NE(rows[4].complement, 0.200000003f);
}

} // namespace
} // namespace waves
