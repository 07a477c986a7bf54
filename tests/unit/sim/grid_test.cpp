// The grids' own index ranges: every position a cell of its own, columns stored whole, y after y, and an index
// outside the range caught where the checks are on.
#include "sim/grid.h"

#include <gtest/gtest.h>

namespace waves {
namespace {

using SmallGrid = Grid<int, -2, 3>;

TEST(Grid, EveryPositionOfTheRangeIsACellOfItsOwnAndColumnsAreStoredWhole)
{
    SmallGrid grid;
    for (int x = -2; x <= 3; ++x)
        for (int y = -2; y <= 3; ++y)
            grid(x, y) = 10 * x + y;
    const SmallGrid &constant = grid;
    for (int x = -2; x <= 3; ++x) {
        SCOPED_TRACE(x);
        const int *column = constant.column(x);
        for (int y = -2; y <= 3; ++y)
            EXPECT_EQ(column[y + 2], 10 * x + y);
        EXPECT_EQ(&grid(x, 3) + 1 - &grid(x, -2), SmallGrid::kSide);
    }
    EXPECT_EQ(&grid(-1, -2), &grid(-2, 3) + 1) << "column after column";
    EXPECT_EQ(SmallGrid::kSide, 6);
}

TEST(Grid, ContainsExactlyTheRangeBothWays)
{
    const std::pair<int, int> inside[] = {{-2, -2}, {3, 3}, {-2, 3}, {0, 0}};
    const std::pair<int, int> outside[] = {{-3, 0}, {4, 0}, {0, -3}, {0, 4}, {-3, -3}, {4, 4}};
    for (const auto &[x, y] : inside)
        EXPECT_TRUE(SmallGrid::contains(x, y)) << x << ", " << y;
    for (const auto &[x, y] : outside)
        EXPECT_FALSE(SmallGrid::contains(x, y)) << x << ", " << y;
}

TEST(Grid, AnIndexOutsideTheRangeStopsTheProgramWhereTheChecksAreOn)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the index checks are off in an optimised build; the sanitizer build runs this";
#else
    SmallGrid grid;
    EXPECT_DEATH(grid(4, 0) = 1, "contains");
    EXPECT_DEATH(grid(0, -3) = 1, "contains");
#endif
}

} // namespace
} // namespace waves
