/*
 * Checks how heights become graph positions and in which order the two cross-section graphs are
 * plotted. A logging sink records the calls as text in one list, so their order and arguments can
 * be compared by index.
 */
#include "render/graphs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace waves {
namespace {

TEST(GraphPosition, QuarterUnitsAroundLine25WithTiesToEven)
{
    // The position is height / 4 + 25: 2 gives 25.5 and goes to 26, 6 gives 26.5 and also goes to
    // 26.
    const std::pair<float, int> cases[] = {{0.0f, 25},  {2.0f, 26},   {-2.0f, 24},   {6.0f, 26},  {-98.0f, 0},
                                           {98.0f, 50}, {-100.0f, 0}, {100.0f, 50}, {-4.0f, 24}, {1.9f, 25}};
    for (auto [height, position] : cases) {
        SCOPED_TRACE(height);
        EXPECT_EQ(graphPosition(height), position);
    }
}

class CallLog final : public GraphPixelSink {
public:
    void clearGraphs() override { calls.push_back("clear"); }
    void setRowPixel(int x, int y) override { calls.push_back("row " + std::to_string(x) + " " + std::to_string(y)); }
    void setColumnPixel(int x, int y) override { calls.push_back("column " + std::to_string(x) + " " + std::to_string(y)); }
    std::vector<std::string> calls;
};

TEST(Drawgraph, ClearsThenPlotsRowCurYAndColumnCurX)
{
    auto map = std::make_unique<HeightMap>();
    (*map)(7, 30).height = -100.0f; // on row 30
    (*map)(12, 399).height = 40.0f; // on column 12
    CallLog log;
    drawgraph(*map, 12, 30, log);
    // One clear, then 400 row pixels from index 1 and 400 column pixels from index 401.
    ASSERT_EQ(log.calls.size(), 801u);
    EXPECT_EQ(log.calls[0], "clear");
    EXPECT_EQ(log.calls[1], "row 0 25");
    EXPECT_EQ(log.calls[1 + 7], "row 7 0");
    EXPECT_EQ(log.calls[400], "row 399 25");
    EXPECT_EQ(log.calls[401], "column 25 0");
    EXPECT_EQ(log.calls[401 + 30], "column 25 30"); // (12, 30) is not raised
    // Height 40 gives 40 / 4 + 25 = 35; the column graph passes the position as x and the line's y
    // unchanged.
    EXPECT_EQ(log.calls[800], "column 35 399");
}

} // namespace
} // namespace waves
