#include "model/form1_model.h"
#include "sim/numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>

namespace waves {
namespace {

class ScriptedClock final : public TickClock {
public:
    explicit ScriptedClock(std::deque<std::uint32_t> readings) : m_readings(std::move(readings)) {}
    std::uint32_t milliseconds() override
    {
        const std::uint32_t value = m_readings.front();
        m_readings.pop_front();
        return value;
    }

private:
    std::deque<std::uint32_t> m_readings;
};

class CountingRandom final : public RandomSource {
public:
    float next() override
    {
        ++draws;
        return 0.5f;
    }
    int draws = 0;
};

class NoGraphs final : public GraphPixelSink {
public:
    void clearGraphs() override { ++clears; }
    void setRowPixel(int, int) override {}
    void setColumnPixel(int, int) override {}
    int clears = 0;
};

class CountingPresenter final : public FramePresenter {
public:
    void present(std::span<const FramePoint> points) override { sizes.push_back(points.size()); }
    std::vector<std::size_t> sizes;
};

/// Keeps every point of the frames it is handed, with the number of frames begun and ended.
class KeepingPresenter final : public FramePresenter {
public:
    void present(std::span<const FramePoint> points) override { frames.emplace_back(points.begin(), points.end()); }
    std::vector<std::vector<FramePoint>> frames;
};

class StreamRecorder final : public StreamedPresenter {
public:
    void beginFrame() override
    {
        ++begun;
        frames.emplace_back();
    }
    void drawCells(int, int, int, std::span<const FramePoint> points) override
    {
        frames.back().insert(frames.back().end(), points.begin(), points.end());
    }
    void endFrame() override { ++ended; }
    std::vector<std::vector<FramePoint>> frames;
    int begun = 0;
    int ended = 0;
};

bool sameBits(const std::vector<FramePoint> &a, const std::vector<FramePoint> &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(FramePoint)) == 0;
}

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
    CountingRandom random;
    Form1Model model{GetParam(), random};
    NoGraphs graphs;
};

TEST_P(Form1ModelTest, TickWritesTheTwoTimingLinesAndTheCount)
{
    startUp();
    EXPECT_EQ(model.label2(), "");
    EXPECT_EQ(model.label3(), "");
    ScriptedClock clock({100, 131, 200, 216, 0xFFFFFFFEu, 3, 7, 7});
    CountingPresenter presenter;
    model.tick(&clock, &presenter, graphs);
    EXPECT_EQ(model.label2(), "D: 31\r\nS: 16");
    EXPECT_EQ(model.label3(), "156025");
    model.tick(&clock, &presenter, graphs);
    EXPECT_EQ(model.label2(), "D: 5\r\nS: 0"); // the counter wrapped between the readings
    EXPECT_EQ(model.label3(), "3925");
    EXPECT_EQ(presenter.sizes, (std::vector<std::size_t>{156025, 3925}));
    EXPECT_EQ(graphs.clears, 2);
}

TEST_P(Form1ModelTest, RainFallsOnlyWhileChecked)
{
    startUp();
    model.tick(nullptr, nullptr, graphs);
    EXPECT_EQ(random.draws, 0);
    model.setRainChecked(true);
    model.tick(nullptr, nullptr, graphs);
    EXPECT_EQ(random.draws, 8);
    // Rain comes at the end of the tick: the mesh is dented, the height map not yet.
    EXPECT_EQ(model.water().mesh()(40, 40).height, -100.0f);
    EXPECT_EQ(model.water().heightMap()(200, 200).height, 0.0f);
    model.setRainChecked(false);
    model.tick(nullptr, nullptr, graphs);
    EXPECT_EQ(random.draws, 8);
}

TEST_P(Form1ModelTest, StartValuesAndSliderHandlers)
{
    startUp();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(model.water().damping()), 0x3f7d70a4u);
    EXPECT_EQ(model.distortion(), hasDistortion(GetParam()) ? 20 : 0);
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
    EXPECT_EQ(model.water().mesh()(20, 20).wall, 0);
    EXPECT_EQ(model.water().wallMode(), -1);
    model.wallToggleClicked();
    EXPECT_EQ(model.water().wallMode(), 0);
}

TEST_P(Form1ModelTest, PointerHandlersPressStrokeAndRelease)
{
    startUp();
    model.pointerMoved(12.5f, 3.5f);
    EXPECT_EQ(model.water().curX(), 12);
    EXPECT_EQ(model.water().curY(), 4);
    EXPECT_EQ(model.water().mouseDown(), 0);
    EXPECT_EQ(model.water().mesh()(2, 1).height, 0.0f); // a move without a button disturbs nothing
    model.pointerPressed(12.7f, 3.2f);
    EXPECT_EQ(model.water().mouseDown(), -1);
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
    model.tick(nullptr, nullptr, graphs);
    for (const FramePoint &point : model.points())
        ASSERT_EQ(point.red, 0.0f); // the dent reached the height map only after this frame
    EXPECT_LT(model.water().heightMap()(200, 200).height, 0.0f);
    model.tick(nullptr, nullptr, graphs);
    EXPECT_GT(model.points().size(), 3925u);
}

// The window's tick hands the frame on as it is computed; it is the frame that the drivers' tick keeps, bit for
// bit, with the same readouts and the same water after it, and no points are kept.
TEST_P(Form1ModelTest, AStreamedTickPresentsTheFrameThatAKeptTickKeeps)
{
    startUp();
    CountingRandom twinRandom;
    Form1Model twin{GetParam(), twinRandom};
    waves::startUp(twin);
    KeepingPresenter kept;
    StreamRecorder streamed;
    NoGraphs twinGraphs;
    for (int tick = 0; tick < 4; ++tick) {
        if (tick == 1) {
            model.pointerPressed(120.0f, 210.0f);
            twin.pointerPressed(120.0f, 210.0f);
        }
        model.tick(nullptr, &kept, graphs);
        twin.tick(nullptr, streamed, twinGraphs);
        EXPECT_EQ(twin.label2(), model.label2());
        EXPECT_EQ(twin.label3(), model.label3());
        EXPECT_TRUE(twin.points().empty());
    }
    ASSERT_EQ(streamed.begun, 4);
    EXPECT_EQ(streamed.ended, 4);
    ASSERT_EQ(streamed.frames.size(), kept.frames.size());
    for (std::size_t i = 0; i < kept.frames.size(); ++i)
        EXPECT_TRUE(sameBits(streamed.frames[i], kept.frames[i])) << "frame " << i;
    EXPECT_GT(kept.frames[3].size(), 3925u);
    EXPECT_EQ(twin.water().heightMap()(120, 210).height, model.water().heightMap()(120, 210).height);
}

// A frame whose conversion fails is still ended on screen before the error goes on; no step follows it.
TEST(StreamedTick, AFailingFrameIsEndedBeforeTheErrorGoesOn)
{
    CountingRandom random;
    Form1Model model{Variant::Lagoon, random};
    waves::startUp(model);
    // A distortion of 0 makes the refraction rule divide by zero, which no conversion survives.
    model.distortionChanged(0);
    StreamRecorder streamed;
    NoGraphs graphs;
    EXPECT_THROW(model.tick(nullptr, streamed, graphs), ConversionError);
    EXPECT_EQ(streamed.begun, 1);
    EXPECT_EQ(streamed.ended, 1);
    EXPECT_EQ(model.label2(), "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Form1ModelTest, ::testing::ValuesIn(kVariants),
                         [](const auto &info) { return std::string(variantName(info.param)); });

} // namespace
} // namespace waves
