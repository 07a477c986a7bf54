/*
 * Checks how presses, strokes, walls and rain change the mesh. A pixel position is turned into the
 * nearest of the nodes five pixels apart, and a stamp there lowers that node to -100, its four
 * side neighbours to -80 and its four corner neighbours to -60. Most tests read the result through
 * dentedNodes, which finds a dent anywhere in the mesh. initMesh flattens the surface between
 * steps but leaves the pointer state alone, and the stroke tests count on that.
 */
#include "sim/line_walk.h"
#include "sim/random_source.h"
#include "tests/unit/sim/model_fixture.h"

#include <deque>
#include <map>

namespace waves {
namespace {

using Disturbances = testing::StartedModel;
using Pixel = std::pair<int, int>;

// Hands out the given values in order in place of real random numbers. next must not be called
// more often than there are values, since front of an empty deque is undefined; left tells how
// many were not drawn.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::deque<float> values) : m_values(std::move(values)) {}
    float next() override
    {
        const float value = m_values.front();
        m_values.pop_front();
        return value;
    }
    std::size_t left() const { return m_values.size(); }

private:
    std::deque<float> m_values;
};

// Pairs each listed node with its height, so that positions and heights are compared in one go,
// whatever the order of the list.
std::map<Pixel, float> heightsOf(const WaterModel &water, const std::vector<Pixel> &nodes)
{
    std::map<Pixel, float> heights;
    for (const Pixel &node : nodes)
        heights[node] = water.mesh()(node.first, node.second).height;
    return heights;
}

// A press drops the fraction: 12.7 counts as pixel 12, which is node 2, while pixel 13 would be
// node 3.
TEST_F(Disturbances, PressStampsNineNodesAroundTheMeshPosition)
{
    water.pointerPress(12.7f, 3.2f);
    const std::map<Pixel, float> expected = {
        {{2, 1}, -100.0f}, {{3, 1}, -80.0f}, {{2, 2}, -80.0f}, {{1, 1}, -80.0f}, {{2, 0}, -80.0f},
        {{1, 0}, -60.0f},  {{1, 2}, -60.0f}, {{3, 0}, -60.0f}, {{3, 2}, -60.0f},
    };
    EXPECT_EQ(heightsOf(water, dentedNodes()), expected);
    EXPECT_EQ(water.mouseDown(), kTrue16);
    // The press leaves the last position at its start value; only a move changes it.
    EXPECT_EQ(water.lastX(), -10);
    EXPECT_EQ(water.curX(), 0);
}

// At node (0, 0) five of the nine stamped positions lie outside the mesh. Pixel 400 is node 80,
// and as the mesh goes on to 81, the stamp there is whole.
TEST_F(Disturbances, StampAtTheEdgesSkipsMissingNodes)
{
    water.disturb(0, 0);
    const std::map<Pixel, float> corner = {{{0, 0}, -100.0f}, {{1, 0}, -80.0f}, {{0, 1}, -80.0f}, {{1, 1}, -60.0f}};
    EXPECT_EQ(heightsOf(water, dentedNodes()), corner);

    // Clears the corner stamp. initMesh does not flatten column 80, so the far stamp has to come
    // second.
    water.initMesh();
    water.disturb(400, 400);
    for (const auto &[node, height] : heightsOf(water, dentedNodes())) {
        EXPECT_GE(node.first, 79);
        EXPECT_GE(node.second, 79);
    }
    EXPECT_EQ(dentedNodes().size(), 9u);
    EXPECT_EQ(water.mesh()(81, 81).height, -60.0f);
    EXPECT_EQ(water.mesh()(80, 80).height, -100.0f);
}

// The node changes halfway between two nodes: pixel 2 still belongs to node 0 and pixel 3 to node
// 1, as (pixel + 2) / 5 gives in whole numbers.
TEST_F(Disturbances, PixelsMapToTheNearestMeshNode)
{
    const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {3, 1}, {7, 1}, {8, 2}, {12, 2}, {13, 3}, {393, 79}, {397, 79}, {398, 80}, {400, 80}};
    for (auto [pixel, node] : cases) {
        SCOPED_TRACE(pixel);
        water.initMesh();
        water.disturb(static_cast<std::int16_t>(pixel), 200);
        EXPECT_EQ(water.mesh()(node, 40).height, -100.0f);
    }
}

// In wall mode a call sets a single wall and dents nothing. Column 0 and row 0 take no wall, so
// the first two calls, at nodes (0, 40) and (40, 0), leave no trace.
TEST_F(Disturbances, WallModePlacesOneWallOnNodesThatExist)
{
    water.toggleWallMode();
    water.disturb(2, 200);
    water.disturb(200, 2);
    water.disturb(3, 200);
    water.disturb(400, 400);
    water.disturb(407, 200);   // mesh column 81, the last one there is
    water.disturb(410, 200);   // column 82 lies past the mesh: nothing happens
    water.disturb(2000, 2000);
    water.disturb(-300, 100);
    std::vector<Pixel> walls;
    for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x)
        for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y)
            if (water.mesh()(x, y).wall != kFalse16)
                walls.emplace_back(x, y);
    EXPECT_EQ(walls, (std::vector<Pixel>{{1, 40}, {80, 80}, {81, 40}}));
    EXPECT_EQ(water.mesh()(1, 40).wall, kTrue16);
    EXPECT_EQ(water.mesh()(1, 40).refresh, 1); // untouched
    EXPECT_TRUE(dentedNodes().empty());

    water.toggleWallMode();
    water.disturb(5, 200); // a stamp over the wall leaves the wall alone
    EXPECT_EQ(water.mesh()(1, 40).height, 0.0f);
    EXPECT_EQ(water.mesh()(2, 40).height, -80.0f);

    water.resetSurface();
    EXPECT_EQ(water.mesh()(1, 40).wall, kFalse16);
    EXPECT_EQ(water.mesh()(80, 80).wall, kTrue16); // outside the reset block
}

// The second model gets the same pixels from walkLine one by one, so drawLine must add nothing to
// the walk and leave nothing out.
TEST_F(Disturbances, DrawLineDisturbsEveryWalkedPixel)
{
    water.drawLine(0, 0, 10, 3);
    WaterModel expected;
    expected.initMesh();
    walkLine(0, 0, 10, 3, [&](std::int16_t x, std::int16_t y) { expected.disturb(x, y); });
    for (int x = Mesh::kFirst; x <= Mesh::kLast; ++x)
        for (int y = Mesh::kFirst; y <= Mesh::kLast; ++y)
            ASSERT_EQ(water.mesh()(x, y).height, expected.mesh()(x, y).height) << x << "," << y;
    EXPECT_EQ(water.mesh()(0, 0).height, -100.0f);
}

TEST_F(Disturbances, MoveRoundsClampsAndRemembersThePosition)
{
    struct Case {
        float x, y;
        int curX, curY;
    };
    const Case cases[] = {{-5.0f, 450.0f, 0, 399}, {12.5f, 3.5f, 12, 4}, {399.6f, -0.4f, 399, 0}, {200.49f, 7.5f, 200, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        water.pointerMove(c.x, c.y);
        EXPECT_EQ(water.curX(), c.curX);
        EXPECT_EQ(water.curY(), c.curY);
        EXPECT_EQ(water.lastX(), c.curX);
        EXPECT_EQ(water.lastY(), c.curY);
    }
    EXPECT_TRUE(dentedNodes().empty()); // no button held: no stroke
}

// The press does not set a last position, so there is no point yet to draw from. The stroke is
// then the one pixel (100, 50), node (20, 10), instead of a line from the start value.
TEST_F(Disturbances, FirstMoveWithAButtonHeldStrokesFromItselfOnce)
{
    water.pointerPress(300.0f, 300.0f);
    water.initMesh();
    water.pointerMove(100.2f, 50.0f);
    const std::map<Pixel, float> expected = {
        {{20, 10}, -100.0f}, {{21, 10}, -80.0f}, {{20, 11}, -80.0f}, {{19, 10}, -80.0f}, {{20, 9}, -80.0f},
        {{19, 9}, -60.0f},   {{19, 11}, -60.0f}, {{21, 9}, -60.0f},  {{21, 11}, -60.0f},
    };
    EXPECT_EQ(heightsOf(water, dentedNodes()), expected);
}

TEST_F(Disturbances, StrokeRunsFromTheLastPositionUntilRelease)
{
    water.pointerMove(50.0f, 50.0f);
    water.pointerPress(60.0f, 50.0f); // the press itself dents, and does not move the last position
    // Removes the dent of the press, so that what is left comes from the stroke alone.
    water.initMesh();
    water.pointerMove(70.0f, 50.0f);
    WaterModel expected;
    expected.initMesh();
    expected.drawLine(50, 50, 70, 50);
    EXPECT_EQ(heightsOf(water, dentedNodes()), heightsOf(expected, dentedNodes()));

    // After the release a move still updates the position but draws nothing.
    water.pointerRelease();
    water.initMesh();
    water.pointerMove(90.0f, 90.0f);
    EXPECT_TRUE(dentedNodes().empty());
    EXPECT_EQ(water.mouseDown(), kFalse16);
}

TEST_F(Disturbances, ReleaseWithoutPressOnlyClearsTheButton)
{
    water.pointerRelease();
    EXPECT_EQ(water.mouseDown(), kFalse16);
    EXPECT_EQ(water.lastX(), -10);
    EXPECT_TRUE(dentedNodes().empty());
}

TEST_F(Disturbances, RainDrawsXThenYAndRoundsTiesToEven)
{
    // 0.03125 x 400 = 12.5 -> pixel 12 (mesh 2); 0.09375 x 400 = 37.5 -> 38 (mesh 8);
    // 31/32 x 400 = 387.5 -> 388 (mesh 78); 0.5 -> 200 (mesh 40).
    FixedRandom random({0.03125f, 0.09375f, 0.96875f, 0.5f, 0.0f, 0.0f, 0.5f, 0.96875f});
    water.toggleWallMode(); // walls show each drop's mesh position exactly
    water.dropRain(random);
    // Eight values make four drops of two values each. Drawing y first would put the first wall at
    // (8, 2) instead of (2, 8).
    EXPECT_EQ(random.left(), 0u);
    std::vector<Pixel> walls;
    for (int x = 0; x <= 81; ++x)
        for (int y = 0; y <= 81; ++y)
            if (water.mesh()(x, y).wall != kFalse16)
                walls.emplace_back(x, y);
    // The drop at (0, 0) lies in mesh column 0, where no wall is placed.
    EXPECT_EQ(walls, (std::vector<Pixel>{{2, 8}, {40, 78}, {78, 40}}));
}

} // namespace
} // namespace waves
