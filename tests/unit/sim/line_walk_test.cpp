// The pixels of a stroke's segment, from either end.
#include "sim/line_walk.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace waves {
namespace {

using Pixel = std::pair<int, int>;

// The pixels are listed in the order of the visits, both ends included.
struct LineCase {
    std::int16_t x1, y1, x2, y2;
    std::vector<Pixel> pixels;
};

// The walk steps along the longer axis from its lower end, whichever end is given first, and cuts
// the other coordinate down to a whole number. Ten steps of 0.3 add up to just under 3, so the
// first case ends at (10, 2); going down from 13 the sum ends just under 10, which gives 9.
TEST(WalkLine, FollowsTheAccumulatedFloatMinorCoordinate)
{
    const LineCase cases[] = {
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 2}}},
        {10, 10, 0, 13, {{0, 13}, {1, 12}, {2, 12}, {3, 12}, {4, 11}, {5, 11}, {6, 11}, {7, 10}, {8, 10}, {9, 10}, {10, 9}}},
        {0, 13, 10, 10, {{0, 13}, {1, 12}, {2, 12}, {3, 12}, {4, 11}, {5, 11}, {6, 11}, {7, 10}, {8, 10}, {9, 10}, {10, 9}}},
        {0, 10, 3, 0, {{3, 0}, {2, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}, {1, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}}},
        {0, 0, 7, 7, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {5, 9, 5, 9, {{5, 9}}},
        {4, 0, 4, 3, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        std::vector<Pixel> visited;
        walkLine(c.x1, c.y1, c.x2, c.y2, [&](std::int16_t x, std::int16_t y) { visited.emplace_back(x, y); });
        EXPECT_EQ(visited, c.pixels);
    }
}

} // namespace
} // namespace waves
