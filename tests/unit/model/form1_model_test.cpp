#include "model/form1_model.h"
#include "render/frame_recorder.h"
#include "sim/numeric.h"
#include "tests/support/counting_frame_sink.h"
#include "tests/support/counting_random_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>

namespace waves {
namespace {

class ScriptedClock final : public TickClock {
public:
    explicit ScriptedClock(std::deque<std::uint32_t> readings) : m_readings(std::move(readings)) {}
    std::uint32_t milliseconds() override
    {
        // Taking from an empty deque is undefined, so a script must hold a reading for every call,
        // four to a tick in the timing test.
        const std::uint32_t value = m_readings.front();
        m_readings.pop_front();
        return value;
    }

private:
    std::deque<std::uint32_t> m_readings;
};

class NoGraphs final : public GraphPixelSink {
public:
    void clearGraphs() override { ++clears; }
    void setRowPixel(int, int) override {}
    void setColumnPixel(int, int) override {}
    int clears = 0;
};

/// The window's start-up on a black picture: pointer and parameter start values, the mesh prepared.
void startUp(Form1Model &model)
{
    model.setPointerStartValues();
    model.loadImg(PictureSurface{});
    model.setStartParameters();
    model.initMesh();
}

class Form1ModelTest : public ::testing::TestWithParam<Variant> {
protected:
    void startUp() { waves::startUp(model); }
    CountingRandomSource random;
    Form1Model model{GetParam(), random};
    FrameRecorder frame;
    NoGraphs graphs;
};

TEST_P(Form1ModelTest, TickWritesTheTwoTimingLinesAndTheCount)
{
    startUp();
    EXPECT_EQ(model.label2(), "");
    EXPECT_EQ(model.label3(), "");
    // Each tick uses two pairs: 131 - 100 = 31 and 216 - 200 = 16, then 3 - 0xFFFFFFFE, which is 5
    // in unsigned 32-bit arithmetic, and 7 - 7 = 0.
    ScriptedClock clock({100, 131, 200, 216, 0xFFFFFFFEu, 3, 7, 7});
    CountingFrameSink frames;
    model.tick(&clock, frames, graphs);
    EXPECT_EQ(model.label2(), "D: 31\r\nS: 16");
    EXPECT_EQ(model.label3(), "156025");
    EXPECT_EQ(frames.points(), 156025u);
    model.tick(&clock, frames, graphs);
    EXPECT_EQ(model.label2(), "D: 5\r\nS: 0"); // the counter wrapped between the readings
    EXPECT_EQ(model.label3(), "3925");
    EXPECT_EQ(frames.points(), 3925u);
    EXPECT_EQ(frames.begun(), 2);
    EXPECT_EQ(frames.ended(), 2);
    EXPECT_EQ(graphs.clears, 2);
}

TEST_P(Form1ModelTest, RainFallsOnlyWhileChecked)
{
    startUp();
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(random.draws, 0);
    model.setRainChecked(true);
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(random.draws, 8);
    // Rain comes at the end of the tick: the mesh is dented, the height map not yet.
    EXPECT_EQ(model.water().mesh()(40, 40).height, -100.0f);
    EXPECT_EQ(model.water().heightMap()(200, 200).height, 0.0f);
    model.setRainChecked(false);
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(random.draws, 8);
}

TEST_P(Form1ModelTest, StartValuesAndSliderHandlers)
{
    startUp();
    // The bits of 0.99f, the damping that a viscosity of 1 gives below.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(model.water().damping()), 0x3f7d70a4u);
    EXPECT_EQ(model.distortion(), hasDistortion(GetParam()) ? 20 : 0);
    // Damping is 1 - value / 100. The last entry is 50 because the check after the loop expects
    // that value to be still set.
    const std::pair<std::int16_t, float> viscosity[] = {{1, 0.99f}, {37, 0.63f}, {100, 0.0f}, {50, 0.5f}};
    for (auto [value, damping] : viscosity) {
        model.viscosityChanged(value);
        EXPECT_EQ(model.water().damping(), damping) << value;
    }
    EXPECT_EQ(model.water().damping(), dampingForViscosity(50));
}

TEST_P(Form1ModelTest, WallToggleAlternatesAndResetKeepsIt)
{
    startUp();
    model.wallToggleClicked();
    EXPECT_EQ(model.water().wallMode(), -1);
    model.water().disturb(100, 100);
    model.resetClicked();
    // The reset leaves no wall at the node but keeps the mode at -1, so the next click goes back
    // to 0.
    EXPECT_EQ(model.water().mesh()(20, 20).wall, 0);
    EXPECT_EQ(model.water().wallMode(), -1);
    model.wallToggleClicked();
    EXPECT_EQ(model.water().wallMode(), 0);
}

TEST_P(Form1ModelTest, PointerHandlersPressStrokeAndRelease)
{
    startUp();
    // Halves go to the even neighbour: 12.5 becomes 12 and 3.5 becomes 4.
    model.pointerMoved(12.5f, 3.5f);
    EXPECT_EQ(model.water().curX(), 12);
    EXPECT_EQ(model.water().curY(), 4);
    EXPECT_EQ(model.water().mouseDown(), 0);
    EXPECT_EQ(model.water().mesh()(2, 1).height, 0.0f); // a move without a button disturbs nothing
    model.pointerPressed(12.7f, 3.2f);
    EXPECT_EQ(model.water().mouseDown(), -1);
    // At five pixels to a node, (12, 4) gives 2.4 and 0.8, hence node (2, 1): the dent lies where
    // the last move left the pointer, since 12.7 would round to 13 and 2.6 to node 3.
    EXPECT_EQ(model.water().mesh()(2, 1).height, -100.0f);
    model.pointerMoved(40.0f, 3.0f); // strokes from (12, 4) to (40, 3)
    EXPECT_LT(model.water().mesh()(8, 1).height, 0.0f);
    EXPECT_EQ(model.water().lastX(), 40);
    model.pointerReleased();
    EXPECT_EQ(model.water().mouseDown(), 0);
    model.pointerMoved(100.0f, 100.0f);
    EXPECT_EQ(model.water().mesh()(20, 20).height, 0.0f);
}

TEST_P(Form1ModelTest, EachTickDrawsTheHeightMapOfThePreviousStep)
{
    startUp();
    model.pointerPressed(200.0f, 200.0f);
    model.tick(nullptr, frame, graphs);
    for (const FramePoint &point : frame.points())
        ASSERT_EQ(point.red, 0.0f); // the dent reached the height map only after this frame
    EXPECT_LT(model.water().heightMap()(200, 200).height, 0.0f);
    model.tick(nullptr, frame, graphs);
    // Undisturbed water gave 3925 points in the second frame of the timing test, so a larger count
    // shows the dent being drawn.
    EXPECT_GT(frame.points().size(), 3925u);
}

// Paused, a tick shows what the mesh holds at once and moves nothing: the press is in the height map before the
// frame, which draws its cells, no node gets a velocity, no rain falls and the simulation time reads 0. Resumed,
// the water goes on from where it stood.
TEST_P(Form1ModelTest, PausedTickShowsTheMeshAsItStandsAndMovesNothing)
{
    startUp();
    model.tick(nullptr, frame, graphs);
    model.setPaused(true);
    model.setRainChecked(true);
    model.pointerPressed(200.0f, 200.0f);
    ScriptedClock clock({10, 14});
    model.tick(&clock, frame, graphs);
    EXPECT_EQ(model.label2(), "D: 4\r\nS: 0");
    EXPECT_EQ(model.label3(), "4325"); // the 16 cells around the dented nodes and the 157 of the edge
    EXPECT_EQ(model.water().heightMap()(200, 200).height, -100.0f);
    EXPECT_EQ(frame.points().size(), 4325u);
    bool shaded = false;
    for (const FramePoint &point : frame.points())
        shaded = shaded || point.red < 0.0f;
    EXPECT_TRUE(shaded) << "the dent darkens the frame at once";
    EXPECT_EQ(random.draws, 0);
    EXPECT_EQ(graphs.clears, 2);
    for (int i = 39; i <= 41; ++i)
        for (int j = 39; j <= 41; ++j)
            EXPECT_EQ(model.water().mesh()(i, j).velocity, 0.0f) << i << ", " << j;
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(model.label3(), "3925");
    EXPECT_EQ(model.water().mesh()(40, 40).height, -100.0f);

    model.setPaused(false);
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(random.draws, 8);
    EXPECT_NE(model.water().mesh()(40, 40).velocity, 0.0f);
}

// The rain rate sets the drops of each fall, in the tick and alone: two draws a drop.
TEST_P(Form1ModelTest, RainRateSetsTheDropsOfEachFall)
{
    startUp();
    EXPECT_EQ(model.rainRate(), 4);
    for (const auto &[rate, draws] : {std::pair{1, 2}, {64, 128}, {4, 8}}) {
        random.draws = 0;
        model.setRainRate(rate);
        model.dropRain();
        EXPECT_EQ(random.draws, draws) << rate;
    }
    model.setRainRate(16);
    model.setRainChecked(true);
    random.draws = 0;
    model.tick(nullptr, frame, graphs);
    EXPECT_EQ(random.draws, 32);
}

// A frame whose conversion fails is still ended on screen before the error goes on; no step follows it.
TEST(FailingTick, TheFrameIsEndedBeforeTheErrorGoesOn)
{
    CountingRandomSource random;
    Form1Model model{Variant::Lagoon, random};
    waves::startUp(model);
    // A distortion of 0 makes the refraction rule divide by zero, which no conversion survives.
    model.distortionChanged(0);
    CountingFrameSink frames;
    NoGraphs graphs;
    EXPECT_THROW(model.tick(nullptr, frames, graphs), ConversionError);
    EXPECT_EQ(frames.begun(), 1);
    EXPECT_EQ(frames.ended(), 1);
    EXPECT_EQ(model.label2(), "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Form1ModelTest, ::testing::ValuesIn(kVariants),
                         [](const auto &info) { return std::string(variantName(info.param)); });

} // namespace
} // namespace waves
