// Where rain takes its positions from when no source is given.
#include "sim/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace waves {
namespace {

TEST(DefaultRandomSource, StaysInsideTheHalfOpenUnitInterval)
{
    DefaultRandomSource random;
    DefaultRandomSource again;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float value = random.next();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        ASSERT_EQ(value, again.next()); // never seeded: every run rains alike
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

} // namespace
} // namespace waves
