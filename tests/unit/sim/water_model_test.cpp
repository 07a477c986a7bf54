// The water model: the node rules one node at a time, then the simulation step and the interpolation of the
// height map over the whole mesh.
#include "tests/unit/sim/model_fixture.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace waves {
namespace {

using NodeRules = testing::StartedModel;

// Exact zeros matter here: a rounding remainder in the velocity formula would make a calm surface
// drift.
TEST_F(NodeRules, FlatSurfaceStaysExactlyFlatAndUnflagged)
{
    water.simulateMesh();
    for (int i = 0; i <= 80; ++i) {
        for (int j = 0; j <= 80; ++j) {
            const MeshNode &node = water.mesh()(i, j);
            ASSERT_EQ(node.height, 0.0f);
            ASSERT_EQ(node.velocity, 0.0f);
            // The mark was 1 after initMesh, so 0 proves that the step visited the node and wrote
            // the mark anew.
            if (i >= 1 && i <= 78 && j >= 1 && j <= 78) {
                ASSERT_EQ(node.refresh, 0) << i << "," << j; // moved by 0
            }
        }
    }
    EXPECT_EQ(water.mesh()(0, 5).refresh, 1);
    EXPECT_EQ(water.mesh()(79, 5).refresh, 1);
}

// For h = -100 the node itself is pushed up by 25 x 0.99 = 24.75, and each neighbour, diagonal
// ones included, is pulled down by 2.5 x 0.99 = 2.475.
TEST_F(NodeRules, OneRaisedNodePullsBackAndPushesItsEightNeighbours)
{
    const double damping = water.damping();
    for (float h : {10.0f, -100.0f, 37.25f}) {
        SCOPED_TRACE(h);
        water.initMesh();
        water.mesh()(20, 30).height = h;
        // The block is one node wider than the reach of the raised node on each side.
        // getNewVelocity changes no height, so the order of the visits makes no difference.
        for (int i = 18; i <= 22; ++i)
            for (int j = 28; j <= 32; ++j)
                water.getNewVelocity(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
        EXPECT_EQ(water.mesh()(20, 30).velocity, static_cast<float>(-(h / 4.0) * damping));
        for (int i = 19; i <= 21; ++i)
            for (int j = 29; j <= 31; ++j)
                if (i != 20 || j != 30) {
                    EXPECT_EQ(water.mesh()(i, j).velocity, static_cast<float>(h * 0.025 * damping)) << i << "," << j;
                }
        for (int k = 18; k <= 22; ++k) {
            EXPECT_EQ(water.mesh()(18, k).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(22, k).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(k, 28).velocity, 0.0f);
            EXPECT_EQ(water.mesh()(k, 32).velocity, 0.0f);
        }
    }
}

// One node has a dent to pull on it and the other a velocity of its own; both must come to rest,
// as the damping factor covers the whole sum.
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

// A wall is left out as a node to be computed, not as a neighbour. Its height therefore acts on
// the nodes around it for as long as it stands.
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

// One call of moveNode: start and disp go in, height and refresh are what must come out.
struct MoveCase {
    float start;
    float disp;
    float height;
    std::uint8_t refresh;
};

// The limits work on the sum: -90 - 80 = -170 is stored as -100, and 50 + 50 reaches 100 without
// being cut. The mark follows the size of the move, so 99.5 + 0.75 ends at the limit and is still
// not marked.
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
    // All cases use the same node, so height and mark are both set afresh before each call.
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

// A wall keeps height and mark, and a position outside the mesh is ignored without touching any
// node.
TEST_F(NodeRules, MoveNodeLeavesWallsAndPositionsOutsideTheMeshAlone)
{
    MeshNode &wall = water.mesh()(7, 7);
    wall.wall = kTrue16;
    wall.refresh = 0;
    water.moveNode(7, 7, -100.0f);
    EXPECT_EQ(wall.height, 0.0f);
    EXPECT_EQ(wall.refresh, 0);

    for (auto [x, y] : {std::pair{-1, 5}, {82, 5}, {5, 400}, {300, 5}, {5, 82}, {-2, -2}}) {
        water.moveNode(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), -100.0f);
    }
    // Looks at the whole mesh, so a position that wrapped round to some other node would show up
    // here.
    EXPECT_TRUE(dentedNodes().empty());

    water.moveNode(81, 81, -100.0f);
    water.moveNode(81, 0, -60.0f);
    EXPECT_EQ(water.mesh()(81, 81).height, -100.0f);
    EXPECT_EQ(water.mesh()(81, 0).height, -60.0f);
    EXPECT_EQ(water.mesh()(81, 81).refresh, 1);
}

// initMesh flattens the surface and keeps walls, marks for redrawing aside; resetSurface also
// takes walls away and clears the height map. Neither changes columns 80 and 81, where heights and
// walls survive both calls.
TEST_F(NodeRules, InitMeshKeepsWallsAndResetRemovesThemButNotTheOuterRows)
{
    water.mesh()(3, 4).wall = kTrue16;
    water.mesh()(80, 10).wall = kTrue16;
    water.mesh()(80, 20).height = -60.0f;
    water.mesh()(81, 20).height = -80.0f;
    water.mesh()(0, 20).height = -80.0f;
    water.mesh()(79, 20).height = -80.0f;
    water.mesh()(24, 64).height = 5.0f;
    // Needs to run before initMesh: the 5 it puts at pixel (24 x 5, 64 x 5) is what shows that
    // initMesh leaves the map alone.
    water.interpolate();

    water.initMesh();
    EXPECT_EQ(water.mesh()(3, 4).wall, kTrue16);
    EXPECT_EQ(water.mesh()(0, 20).height, 0.0f);
    EXPECT_EQ(water.mesh()(80, 20).height, -60.0f);
    EXPECT_EQ(water.heightMap()(120, 320).height, 5.0f); // the height map is not touched
    EXPECT_EQ(water.mesh()(80, 20).refresh, 0);

    water.mesh()(0, 20).height = -80.0f;
    water.resetSurface();
    EXPECT_EQ(water.mesh()(3, 4).wall, kFalse16);
    EXPECT_EQ(water.mesh()(0, 20).height, 0.0f);
    // Column 79 is the last one that the reset covers: flat and marked again, while column 80 next
    // to it keeps its -60.
    EXPECT_EQ(water.mesh()(79, 20).height, 0.0f);
    EXPECT_EQ(water.mesh()(79, 20).refresh, 1);
    EXPECT_EQ(water.mesh()(80, 10).wall, kTrue16);
    EXPECT_EQ(water.mesh()(80, 20).height, -60.0f);
    EXPECT_EQ(water.mesh()(81, 20).height, -80.0f);
    EXPECT_EQ(water.heightMap()(120, 320).height, 0.0f);
}

using Simulation = testing::StartedModel;

// The first pass leaves heights around pixel (15, 20). The second must write over all of them with
// 0, so interpolate may not pass over nodes merely because they are flat.
TEST_F(Simulation, FlatMeshGivesAnExactlyZeroHeightMap)
{
    water.mesh()(3, 4).height = 3.0f;
    water.interpolate();
    water.mesh()(3, 4).height = 0.0f;
    water.interpolate();
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 400; ++y)
            ASSERT_EQ(water.heightMap()(x, y).height, 0.0f);
}

// Node (20, 30) lies at pixel (100, 150). The next nodes are five pixels away, where its weight is
// 0, so it shows up to four pixels each way.
TEST_F(Simulation, SingleNodeSpreadsOverFourPixelsEachWay)
{
    for (float h : {-100.0f, 37.5f}) {
        SCOPED_TRACE(h);
        water.initMesh();
        water.mesh()(20, 30).height = h;
        water.interpolate();
        const HeightMap &map = water.heightMap();
        EXPECT_EQ(map(100, 150).height, h);
        // The same factor holds on both sides: one pixel after the node it is the complement of
        // step 1, one pixel before it the weight of step 4. The product is formed in double and
        // rounded once.
        const float near = static_cast<float>(double{h} * double{0.800000012f});
        EXPECT_EQ(map(101, 150).height, near);
        EXPECT_EQ(map(99, 150).height, near);
        EXPECT_EQ(map(100, 151).height, near);
        EXPECT_EQ(map(100, 149).height, near);
        for (int x = 90; x <= 110; ++x) {
            for (int y = 140; y <= 160; ++y) {
                if (std::abs(x - 100) > 4 || std::abs(y - 150) > 4)
                    ASSERT_EQ(map(x, y).height, 0.0f) << x << "," << y;
                else
                    ASSERT_NE(map(x, y).height, 0.0f) << x << "," << y;
            }
        }
    }
}

// For steps 2 and 3 weight and complement add up to about 1.00000003. Both ways together that is
// 1.00000006, just over half a float step above 1, so level 1 is stored as 1.00000012. At level
// 100 the float step is relatively smaller, and 1.000000045 from steps 1 and 2 is enough, but
// 1.00000003 from step 1 both ways is not.
TEST_F(Simulation, EvenSurfaceOvershootsInsideCellsByOneFloatStep)
{
    struct Case {
        float level;
        float inner;
        int low;  // dx and dy both in low..3 (but not both 1 when low is 1) give inner
        bool exceptCorner;
    };
    const Case cases[] = {{1.0f, 1.00000012f, 2, false}, {100.0f, 100.000008f, 1, true}, {-100.0f, -100.000008f, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Nodes up to 80 are needed, since the last pixels, 396 to 399, lie between nodes 79 and
        // 80.
        for (int i = 0; i <= 80; ++i)
            for (int j = 0; j <= 80; ++j)
                water.mesh()(i, j).height = c.level;
        water.interpolate();
        for (int x = 0; x < 400; ++x) {
            for (int y = 0; y < 400; ++y) {
                const int dx = x % 5;
                const int dy = y % 5;
                bool inner = dx >= c.low && dx <= 3 && dy >= c.low && dy <= 3;
                if (c.exceptCorner && dx == 1 && dy == 1)
                    inner = false;
                ASSERT_EQ(water.heightMap()(x, y).height, inner ? c.inner : c.level) << x << "," << y;
            }
        }
    }
}

// The step works out all velocities before it moves a height. If node (10, 10) had already risen
// to -75.25, its neighbour would get about -1.86 instead of -2.475.
TEST_F(Simulation, VelocitiesComeFromTheOldHeightsBeforeAnyHeightMoves)
{
    water.mesh()(10, 10).height = -100.0f;
    water.simulateMesh();
    const double damping = water.damping();
    const float centre = static_cast<float>(25.0 * damping);
    const float neighbour = static_cast<float>(-100.0 * 0.025 * damping);
    EXPECT_EQ(water.mesh()(10, 10).velocity, centre);
    EXPECT_EQ(water.mesh()(10, 10).height, static_cast<float>(-100.0 + centre));
    EXPECT_EQ(water.mesh()(11, 10).velocity, neighbour);
    EXPECT_EQ(water.mesh()(11, 10).height, neighbour);
    EXPECT_EQ(water.mesh()(10, 10).refresh, 1);
    EXPECT_EQ(water.mesh()(11, 10).refresh, 1);   // |velocity| 2.475 > 1
    EXPECT_EQ(water.mesh()(12, 10).refresh, 0);
    // The step ends by bringing the height map up to date, so no separate call of interpolate is
    // needed.
    EXPECT_EQ(water.heightMap()(50, 50).height, water.mesh()(10, 10).height);
}

// Nodes 0, 79 and 80 lie outside the range that is moved, so their dents remain through all 25
// steps while the nodes beside them react. The wall lies inside the range and stands still only
// because it is a wall.
TEST_F(Simulation, BoundaryAndOuterNodesNeverStepAndWallsHoldStill)
{
    water.mesh()(0, 40).height = -80.0f;
    water.mesh()(79, 40).height = -60.0f;
    water.mesh()(80, 40).height = -50.0f;
    MeshNode &wall = water.mesh()(30, 30);
    wall.wall = kTrue16;
    wall.height = -70.0f;
    wall.velocity = 4.0f;
    for (int step = 0; step < 25; ++step)
        water.simulateMesh();
    EXPECT_EQ(water.mesh()(0, 40).height, -80.0f);
    EXPECT_EQ(water.mesh()(79, 40).height, -60.0f);
    EXPECT_EQ(water.mesh()(80, 40).height, -50.0f);
    EXPECT_EQ(wall.height, -70.0f);
    EXPECT_EQ(wall.velocity, 4.0f);
    EXPECT_LT(water.mesh()(1, 40).height, 0.0f); // the fixed dent keeps pulling its neighbours
    // Node 80 shows in pixel columns 396..399 of its row.
    EXPECT_EQ(water.heightMap()(399, 200).height, static_cast<float>(
                                                      double{water.mesh()(79, 40).height} * double{0.199999973f} +
                                                      -50.0 * double{0.800000012f}));
}

// The height map after a step is, bit for bit, the interpolation of the mesh as the step left it, whatever
// happened before: steps that change no height (where the step may leave the map as it is), disturbances,
// "RESET", writes to the map itself and heights equal in value but not in bits.
TEST_F(Simulation, StepLeavesTheInterpolationOfTheMeshInEveryPath)
{
    // One way to treat the model between steps. The lambdas capture nothing, which lets them
    // convert to a plain function pointer.
    struct Path {
        const char *name;
        bool stirred; ///< a dent and a step before the first round
        void (*between)(WaterModel &water, int round);
    };
    const Path paths[] = {
        {"calm steps", false, [](WaterModel &, int) {}},
        {"a dent before each step", true, [](WaterModel &water, int round) { water.disturb(100 + 40 * round, 200); }},
        {"heights that stand still", true,
         [](WaterModel &water, int round) {
             // With damping 0 the step itself moves nothing. The dent of round 0 must reach the
             // map all the same, so a step without movement is no proof that the map is up to
             // date.
             water.setDamping(0.0f);
             if (round == 0)
                 water.disturb(150, 150);
         }},
        {"RESET with node 80 standing", true,
         [](WaterModel &water, int round) {
             water.mesh()(80, 40).height = -50.0f; // not reset: it still shows in pixel columns 396..399
             // Rounds 1, 3 and 5 reset and the others do not, so the map is checked with and
             // without a reset before the step.
             if (round % 2 == 1)
                 water.resetSurface();
         }},
        {"RESET of a flat mesh", false, [](WaterModel &water, int) { water.resetSurface(); }},
        // Nodes of row and column 80 never step; only the write changes them, at the last node each way.
        {"a write to node row 80 alone", false,
         [](WaterModel &water, int round) { water.mesh()(40, 80).height = -10.0f * static_cast<float>(round + 1); }},
        {"a write to node column 80 alone", false,
         [](WaterModel &water, int round) { water.mesh()(80, 40).height = -10.0f * static_cast<float>(round + 1); }},
        {"negative zeros", false,
         [](WaterModel &water, int round) {
             // -0.0f == 0.0f is true, so the sign changes from round to round although no
             // comparison of values would notice it.
             for (int i = 0; i <= 80; ++i)
                 for (int j = 0; j <= 80; ++j)
                     if (water.mesh()(i, j).height == 0.0f)
                         water.mesh()(i, j).height = round % 2 ? -0.0f : 0.0f;
         }},
        {"walls", true, [](WaterModel &water, int round) { water.mesh()(30 + round, 30).wall = kTrue16; }},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        // Each path gets its own model, set up in the same order as in the fixture, so nothing is
        // carried over from the path before.
        WaterModel model;
        model.setPointerStartValues();
        model.setDamping(static_cast<float>(99.0 / 100.0));
        model.initMesh();
        if (path.stirred) {
            model.disturb(200, 120);
            model.simulateMesh();
        }
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            path.between(model, round);
            model.simulateMesh();
            // The copy is taken after the step and interpolated in full, which gives the map to
            // compare with and leaves the model's own map as the step left it.
            WaterModel reference = model;
            reference.interpolate();
            const HeightMap &map = model.heightMap();
            const HeightMap &expected = reference.heightMap();
            // The bits are compared because == would take 0.0 and -0.0 for the same height.
            for (int x = HeightMap::kFirst; x <= HeightMap::kLast; ++x)
                for (int y = HeightMap::kFirst; y <= HeightMap::kLast; ++y)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(map(x, y).height), std::bit_cast<std::uint32_t>(expected(x, y).height))
                        << x << "," << y;
        }
    }
}

// The mark is written anew by each move, and a move of about 0.5 is too small to set it. The
// height changes nevertheless, so a mark of 0 does not mean that the node stood still.
TEST_F(Simulation, SmallVelocityClearsAnEarlierMark)
{
    water.mesh()(20, 20).velocity = 1.0f / 0.99f / 2.0f; // about 0.5 after damping
    water.mesh()(20, 20).refresh = 1;
    water.simulateMesh();
    EXPECT_EQ(water.mesh()(20, 20).refresh, 0);
    EXPECT_NE(water.mesh()(20, 20).height, 0.0f);
}

} // namespace
} // namespace waves
