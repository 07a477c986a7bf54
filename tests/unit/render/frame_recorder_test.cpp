// The recorder keeps the last frame's points in drawing order, whether a run comes from a buffer of its maker's or
// was made in place in the room the recorder offers, as the renderer makes it.
#include "render/frame_recorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace waves {
namespace {

// A point told apart from every other by its x.
FramePoint numbered(int n)
{
    return {0.0f, 0.0f, 0.0f, static_cast<float>(n), 0.0f};
}

enum class Made { Elsewhere, InPlace, Alternating };

struct RecorderCase {
    const char *name;
    Made made;
    std::vector<int> runCells; // the cells of each run, in order
};

void PrintTo(const RecorderCase &c, std::ostream *out)
{
    *out << c.name;
}

class FrameRecorderCases : public testing::TestWithParam<RecorderCase> {};

// Hands the recorder one frame of runs of the given cells, numbered from first on, made as the case says; returns
// the numbers handed on.
std::vector<int> recordFrame(FrameRecorder &recorder, const RecorderCase &c, int first)
{
    std::vector<int> handed;
    recorder.beginFrame();
    int made = 0;
    for (std::size_t run = 0; run < c.runCells.size(); ++run) {
        const std::size_t count = static_cast<std::size_t>(c.runCells[run]) * kCellArea;
        const bool inPlace = c.made == Made::InPlace || (c.made == Made::Alternating && run % 2 == 1);
        std::vector<FramePoint> elsewhere(count);
        FramePoint *out = inPlace ? recorder.frameStorage() + made : elsewhere.data();
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = numbered(first);
            handed.push_back(first++);
        }
        recorder.drawRun(static_cast<int>(run), 0, c.runCells[run], {out, count});
        made += static_cast<int>(count);
    }
    recorder.endFrame();
    return handed;
}

std::vector<int> numbersOf(std::span<const FramePoint> points)
{
    std::vector<int> numbers;
    for (const FramePoint &point : points)
        numbers.push_back(static_cast<int>(point.x));
    return numbers;
}

TEST_P(FrameRecorderCases, KeepsTheLastFrameInDrawingOrder)
{
    const RecorderCase &c = GetParam();
    FrameRecorder recorder;
    EXPECT_TRUE(recorder.points().empty());
    const std::vector<int> first = recordFrame(recorder, c, 0);
    EXPECT_EQ(numbersOf(recorder.points()), first);
    // A second frame replaces the first, the room offered again from its start.
    const std::vector<int> second = recordFrame(recorder, c, 1000000);
    EXPECT_EQ(numbersOf(recorder.points()), second);
}

INSTANTIATE_TEST_SUITE_P(Runs, FrameRecorderCases,
                         testing::Values(RecorderCase{"made_elsewhere", Made::Elsewhere, {1, 3, 2}},
                                         RecorderCase{"made_in_place", Made::InPlace, {1, 3, 2}},
                                         RecorderCase{"alternating", Made::Alternating, {2, 1, 79, 4}},
                                         RecorderCase{"a_whole_forced_frame_in_place", Made::InPlace,
                                                      std::vector<int>(kDrawnCells, kDrawnCells)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Runs from elsewhere beyond a frame's largest size, as no renderer hands on, are kept whole all the same.
TEST(FrameRecorder, KeepsMoreThanTheLargestFrameFromElsewhere)
{
    FrameRecorder recorder;
    recorder.beginFrame();
    const std::vector<FramePoint> run(static_cast<std::size_t>(kDrawnCells) * kCellArea, numbered(7));
    for (int a = 0; a <= kDrawnCells; ++a)
        recorder.drawRun(0, 0, kDrawnCells, run);
    recorder.endFrame();
    EXPECT_EQ(recorder.points().size(), static_cast<std::size_t>(kMaxFramePoints) + run.size());
    EXPECT_EQ(recorder.points().back().x, 7.0f);
}

} // namespace
} // namespace waves
