/*
 * Checks the rules for single nodes: getNewVelocity turns the heights around a node into a
 * velocity, moveNode adds a displacement to a height, and initMesh and resetSurface put nodes
 * back. The tests write heights, velocities and walls straight into the mesh, call a rule and read
 * the nodes again. Results are compared as exact floats, so the expected values are worked out in
 * double and rounded to float once, as the model does.
 */
#include "tests/unit/sim/model_fixture.h"

#include <cmath>

namespace waves {
namespace {

using NodeRules = testing::StartedModel;

TEST_F(NodeRules, FlatSurfaceStaysExactlyFlatAndUnflagged)
{
    water.simulateMesh();
    for (int i = 0; i <= 80; ++i) {
        for (int j = 0; j <= 80; ++j) {
            const MeshNode &node = water.mesh()(i, j);
            ASSERT_EQ(node.height, 0.0f);
            ASSERT_EQ(node.velocity, 0.0f);
            // The step moves nodes 1 to 78 each way. The nodes around them keep the mark that
            // initMesh gave them, as the two checks at the end show.
            if (i >= 1 && i <= 78 && j >= 1 && j <= 78) {
                ASSERT_EQ(node.refresh, 0) << i << "," << j; // moved by 0
            }
        }
    }
    EXPECT_EQ(water.mesh()(0, 5).refresh, 1);
    EXPECT_EQ(water.mesh()(79, 5).refresh, 1);
}

// With h = 10 the raised node gets -(10 / 4) x 0.99, about -2.475, and each of its eight
// neighbours 10 x 0.025 x 0.99, about 0.2475.
TEST_F(NodeRules, OneRaisedNodePullsBackAndPushesItsEightNeighbours)
{
    const double damping = water.damping();
    for (float h : {10.0f, -100.0f, 37.25f}) {
        SCOPED_TRACE(h);
        // Velocities build on their old value, so each height needs a mesh at rest again.
        water.initMesh();
        water.mesh()(20, 30).height = h;
        for (int i = 18; i <= 22; ++i)
            for (int j = 28; j <= 32; ++j)
                water.getNewVelocity(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
        EXPECT_EQ(water.mesh()(20, 30).velocity, static_cast<float>(-(h / 4.0) * damping));
        for (int i = 19; i <= 21; ++i)
            for (int j = 29; j <= 31; ++j)
                if (i != 20 || j != 30) {
                    EXPECT_EQ(water.mesh()(i, j).velocity, static_cast<float>(h * 0.025 * damping)) << i << "," << j;
                }
        // The ring two nodes away was visited too and must stay at rest, as a height reaches only
        // the next node.
        for (int k = 18; k <= 22; ++k) {
            EXPECT_EQ(water.mesh()(18, k).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(22, k).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(k, 28).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(k, 32).velocity, 0.0f);
        }
    }
}

// Damping multiplies the old velocity and the new pull together, so 0 wipes out even the velocity
// of 3 set beforehand.
TEST_F(NodeRules, ZeroDampingFreezesEveryVisitedNode)
{
    water.mesh()(10, 10).height = -50.0f;
    water.mesh()(11, 10).velocity = 3.0f;
    water.setDamping(0.0f);
    for (std::int16_t i = 9; i <= 12; ++i)
        for (std::int16_t j = 9; j <= 11; ++j)
            water.getNewVelocity(i, j);
    for (int i = 9; i <= 12; ++i)
        for (int j = 9; j <= 11; ++j)
            EXPECT_EQ(water.mesh()(i, j).velocity, 0.0f);
}

// getNewVelocity skips the wall itself, but the node beside it reads the wall's height like any
// other: -80 x 0.025 x 0.99 is about -1.98.
TEST_F(NodeRules, WallKeepsItsVelocityButLendsItsHeightToNeighbours)
{
    MeshNode &wall = water.mesh()(40, 40);
    wall.wall = kTrue16;
    wall.height = -80.0f;
    wall.velocity = 2.5f;
    water.getNewVelocity(40, 40);
    water.getNewVelocity(41, 40);
    EXPECT_EQ(wall.velocity, 2.5f);
    EXPECT_EQ(water.mesh()(41, 40).velocity, static_cast<float>(-80.0 * 0.025 * water.damping()));
}

// A starting height and a displacement, then the height and the mark that moveNode must leave.
struct MoveCase {
    float start;
    float disp;
    float height;
    std::uint8_t refresh;
};

// Heights stay within -100..100. A displacement of exactly 1 leaves the mark at 0, and the next
// float above 1 sets it.
TEST_F(NodeRules, MoveNodeClampsStrictlyAndFlagsOnlyMovesAboveOne)
{
    const float justAboveOne = std::nextafter(1.0f, 2.0f);
    const MoveCase cases[] = {
        {0.0f, 1.0f, 1.0f, 0},
        {0.0f, -1.0f, -1.0f, 0},
        {0.0f, justAboveOne, justAboveOne, 1},
        {0.0f, -justAboveOne, -justAboveOne, 1},
        {0.0f, 0.0f, 0.0f, 0},
        {-90.0f, -80.0f, -100.0f, 1},
        {95.0f, 10.0f, 100.0f, 1},
        {50.0f, 50.0f, 100.0f, 1},
        {-40.0f, -60.0f, -100.0f, 1},
        {99.5f, 0.75f, 100.0f, 0},
        {1.0f, 1e-8f, 1.0f, 0},                                        // the sum is rounded when stored
        {0.1f, 0.2f, static_cast<float>(double{0.1f} + double{0.2f}), 0}, // one rounding of the double sum
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.disp);
        MeshNode &node = water.mesh()(5, 6);
        node.height = c.start;
        node.refresh = 7; // any earlier mark is overwritten
        water.moveNode(5, 6, c.disp);
        EXPECT_EQ(node.height, c.height);
        EXPECT_EQ(node.refresh, c.refresh);
    }
}

TEST_F(NodeRules, MoveNodeLeavesWallsAndPositionsOutsideTheMeshAlone)
{
    MeshNode &wall = water.mesh()(7, 7);
    wall.wall = kTrue16;
    wall.refresh = 0;
    water.moveNode(7, 7, -100.0f);
    EXPECT_EQ(wall.height, 0.0f);
    EXPECT_EQ(wall.refresh, 0);

    // -1 and 82 are the first positions past either end; the larger ones would reach far outside
    // the storage if the range were not checked first.
    for (auto [x, y] : {std::pair{-1, 5}, {82, 5}, {5, 400}, {300, 5}, {5, 82}, {-2, -2}}) {
        water.moveNode(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), -100.0f);
    }
    EXPECT_TRUE(dentedNodes().empty());

    // moveNode accepts the whole mesh up to 81, although the simulation step stops at 78.
    water.moveNode(81, 81, -100.0f);
    water.moveNode(81, 0, -60.0f);
    EXPECT_EQ(water.mesh()(81, 81).height, -100.0f);
    EXPECT_EQ(water.mesh()(81, 0).height, -60.0f);
    EXPECT_EQ(water.mesh()(81, 81).refresh, 1);
}

TEST_F(NodeRules, InitMeshKeepsWallsAndResetRemovesThemButNotTheOuterRows)
{
    water.mesh()(3, 4).wall = kTrue16;
    water.mesh()(80, 10).wall = kTrue16;
    water.mesh()(80, 20).height = -60.0f;
    water.mesh()(81, 20).height = -80.0f;
    water.mesh()(0, 20).height = -80.0f;
    water.mesh()(79, 20).height = -80.0f;
    water.mesh()(24, 64).height = 5.0f;
    // Brings node (24, 64) into the height map at pixel (120, 320), five pixels to a node, so that
    // the test can tell which call clears the map.
    water.interpolate();

    water.initMesh();
    EXPECT_EQ(water.mesh()(3, 4).wall, kTrue16);
    EXPECT_EQ(water.mesh()(0, 20).height, 0.0f);
    EXPECT_EQ(water.mesh()(80, 20).height, -60.0f);
    EXPECT_EQ(water.heightMap()(120, 320).height, 5.0f); // the height map is not touched
    // The 0 shows that initMesh does not reach column 80; the nodes it prepares are marked 1.
    EXPECT_EQ(water.mesh()(80, 20).refresh, 0);

    // initMesh has just cleared this node, so it is dented again to give resetSurface something to
    // clear.
    water.mesh()(0, 20).height = -80.0f;
    water.resetSurface();
    EXPECT_EQ(water.mesh()(3, 4).wall, kFalse16);
    EXPECT_EQ(water.mesh()(0, 20).height, 0.0f);
    EXPECT_EQ(water.mesh()(79, 20).height, 0.0f);
    EXPECT_EQ(water.mesh()(79, 20).refresh, 1);
    EXPECT_EQ(water.mesh()(80, 10).wall, kTrue16);
    EXPECT_EQ(water.mesh()(80, 20).height, -60.0f);
    EXPECT_EQ(water.mesh()(81, 20).height, -80.0f);
    EXPECT_EQ(water.heightMap()(120, 320).height, 0.0f);
}

} // namespace
} // namespace waves
