#include "render/frame_renderer.h"
#include "render/pixel_offsets.h"
#include "sim/numeric.h"
#include "tests/support/literal_frame.h"
#include "tests/support/wave_scene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace waves {
namespace {

// Own heights of the pixel: the mesh's limits, the interpolation's step beyond them, zero of both signs,
// fractions and ties of the shade (5 gives 4.5).
const float kOwnHeights[] = {100.0f, -100.0f, 100.000008f, -100.000008f, 0.0f, -0.0f, 37.25f, -0.5f, 5.0f, -63.7f, 1e-3f, 99.99f};

/// One pixel (20, 30) of a height map whose own height and four neighbours are set.
class OnePixel {
public:
    static constexpr std::int16_t kX = 20;
    static constexpr std::int16_t kY = 30;

    void set(float own, float left, float right, float up, float down)
    {
        HeightMap &map = *m_map;
        map(kX, kY).height = own;
        map(kX - 1, kY).height = left;
        map(kX + 1, kY).height = right;
        map(kX, kY - 1).height = up;
        map(kX, kY + 1).height = down;
    }
    PixelHeights heights() const
    {
        const HeightMap &map = *m_map;
        return {map(kX, kY).height, map(kX - 1, kY).height, map(kX + 1, kY).height, map(kX, kY - 1).height,
                map(kX, kY + 1).height};
    }
    const HeightMap &map() const { return *m_map; }

private:
    std::unique_ptr<HeightMap> m_map = std::make_unique<HeightMap>();
};

TEST(RefractionFastPath, GivesTheLiteralOffsetsForEveryDifferenceAndDistortion)
{
    OnePixel pixel;
    RefractionTable table;
    for (std::int16_t distortion = 2; distortion <= 100; ++distortion) {
        table.prepare(distortion);
        for (int difference = -200; difference <= 200; ++difference) {
            // The difference along x is the rounded one itself, the one along y reaches it through a tie or a
            // fraction, so the rounding of the difference is covered as well.
            const float half = static_cast<float>(difference) / 2.0f;
            const float tieUp = static_cast<float>(difference) + (difference % 2 == 0 ? 0.5f : -0.5f);
            for (float own : kOwnHeights) {
                pixel.set(own, -half, half, 0.25f, tieUp + 0.25f);
                std::int16_t dx = 0;
                std::int16_t dy = 0;
                getDxDy(pixel.map(), distortion, OnePixel::kX, OnePixel::kY, dx, dy);
                const FastOffset fast = refractionOffsetFast(table.factors(), pixel.heights());
                const FastShade shade = shadeFast(own);
                if (fast.dx != dx || fast.dy != dy || fast.range >= kFastRange || shade.shade != shadeForHeight(own) ||
                    shade.range >= kFastShadeRange) {
                    ADD_FAILURE() << "distortion " << distortion << ", difference " << difference << ", height " << own
                                  << ": literal (" << dx << ", " << dy << "), fast (" << fast.dx << ", " << fast.dy
                                  << ") with range " << fast.range << ", shade " << shade.shade;
                    return;
                }
            }
        }
    }
}

TEST(RefractionFastPath, FlagsDifferencesBeyondTheTableAndNonNumbers)
{
    RefractionTable table;
    table.prepare(20);
    const std::pair<float, float> outside[] = {{-1100.0f, 1000.0f}, {1100.0f, -1000.0f}, {0.0f, std::bit_cast<float>(0x7fc00000u)},
                                               {0.0f, std::bit_cast<float>(0x7f800000u)}};
    for (auto [left, right] : outside) {
        SCOPED_TRACE(std::to_string(left) + " " + std::to_string(right));
        const FastOffset fast = refractionOffsetFast(table.factors(), {10.0, left, right, 0.0, 0.0});
        EXPECT_GE(fast.range, kFastRange);
    }
    EXPECT_GE(shadeFast(std::bit_cast<float>(0x7fc00000u)).range, kFastShadeRange);
    EXPECT_GE(shadeFast(20000.0).range, kFastShadeRange);
}

TEST(GradientFastPath, GivesTheCheckedOffsetsForEveryForwardDifference)
{
    OnePixel pixel;
    for (int twice = -400; twice <= 400; ++twice) {
        const float difference = static_cast<float>(twice) / 2.0f; // halves give the ties of the division by 2
        for (float own : kOwnHeights) {
            pixel.set(own, 0.0f, own + difference, 0.0f, own - difference);
            const PixelOffset checked = gradientOffset(pixel.map(), OnePixel::kX, OnePixel::kY);
            const FastOffset fast = gradientOffsetFast(pixel.heights());
            if (fast.dx != checked.dx || fast.dy != checked.dy || fast.range >= kFastRange) {
                ADD_FAILURE() << "difference " << difference << ", height " << own << ": checked (" << checked.dx << ", "
                              << checked.dy << "), fast (" << fast.dx << ", " << fast.dy << ")";
                return;
            }
        }
    }
}

/// A wave state to draw, by variant, seed, distortion and whether every cell is dirty.
struct FrameCase {
    Variant variant;
    std::uint32_t seed;
    std::int16_t distortion;
    bool force;
    const char *name;
};

/// Names a case by its name in test messages.
void PrintTo(const FrameCase &c, std::ostream *out)
{
    *out << c.name;
}

class FramesAgainstTheLiteralRule : public ::testing::TestWithParam<FrameCase> {};

/// Compares the renderer's frame with the literal frame point by point, all five floats bit for bit,
/// and the redraw marks they leave.
void expectSameFrame(WaveScene &scene, bool force)
{
    Form1Model &model = scene.model();
    Mesh literalMesh = model.water().mesh();
    const std::vector<FramePoint> literal =
        drawLiteralFrame(model.variant(), literalMesh, model.water().heightMap(), scene.planes(), model.distortion(), force);
    model.drawMesh(force);
    const std::span<const FramePoint> points = model.points();
    ASSERT_EQ(points.size(), literal.size());
    EXPECT_EQ(model.label3(), std::to_string(literal.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FramePoint &p = points[i];
        const FramePoint &q = literal[i];
        const bool same = std::bit_cast<std::uint32_t>(p.red) == std::bit_cast<std::uint32_t>(q.red) &&
                          std::bit_cast<std::uint32_t>(p.green) == std::bit_cast<std::uint32_t>(q.green) &&
                          std::bit_cast<std::uint32_t>(p.blue) == std::bit_cast<std::uint32_t>(q.blue) &&
                          std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(q.x) &&
                          std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(q.y);
        ASSERT_TRUE(same) << "point " << i << ": (" << p.red << ", " << p.green << ", " << p.blue << ", " << p.x << ", " << p.y
                          << ") instead of (" << q.red << ", " << q.green << ", " << q.blue << ", " << q.x << ", " << q.y << ")";
    }
    for (int i = Mesh::kFirst; i <= Mesh::kLast; ++i)
        for (int j = Mesh::kFirst; j <= Mesh::kLast; ++j)
            ASSERT_EQ(model.water().mesh()(i, j).refresh, literalMesh(i, j).refresh) << "node " << i << ", " << j;
}

TEST_P(FramesAgainstTheLiteralRule, EveryPointIsTheSame)
{
    const FrameCase &c = GetParam();
    WaveScene scene(c.variant, {.seed = c.seed, .rounds = 30, .distortion = c.distortion, .flagEveryNode = c.force});
    expectSameFrame(scene, c.force);
    // The following frame draws from the same heights with the marks counted down.
    expectSameFrame(scene, false);
}

INSTANTIATE_TEST_SUITE_P(
    WaveStates, FramesAgainstTheLiteralRule,
    ::testing::Values(FrameCase{Variant::Lagoon, 1, 20, true, "lagoon_seed1_distortion20_forced"},
                      FrameCase{Variant::Lagoon, 2, 2, true, "lagoon_seed2_distortion2_forced"},
                      FrameCase{Variant::Lagoon, 3, 100, true, "lagoon_seed3_distortion100_forced"},
                      FrameCase{Variant::Lagoon, 4, 7, false, "lagoon_seed4_distortion7_marked"},
                      FrameCase{Variant::Shallows, 1, 20, true, "shallows_seed1_forced"},
                      FrameCase{Variant::Shallows, 5, 20, false, "shallows_seed5_marked"}),
    [](const auto &info) { return std::string(info.param.name); });

// Heights far beyond the mesh's limits leave the fast path for the checked one, which gives the same points,
// and raises the same error where a conversion overflows.
class FramesBeyondTheFastRange : public ::testing::TestWithParam<Variant> {};

TEST_P(FramesBeyondTheFastRange, FallBackToTheCheckedConversions)
{
    WaveScene scene(GetParam(), {.seed = 9, .rounds = 10});
    HeightMap &map = scene.water().heightMap();
    map(12, 17).height = 20000.0f;                           // shade 18000: beyond the fast range, still a 16-bit value
    map(200, 3).height = std::bit_cast<float>(0x7f7fffffu); // the largest float: the shade overflows 16 bits
    Form1Model &model = scene.model();
    Mesh literalMesh = model.water().mesh();
    std::string literalError;
    try {
        drawLiteralFrame(model.variant(), literalMesh, map, scene.planes(), model.distortion(), true);
    } catch (const ConversionError &error) {
        literalError = error.what();
    }
    std::string rendererError;
    try {
        model.drawMesh(true);
    } catch (const ConversionError &error) {
        rendererError = error.what();
    }
    EXPECT_FALSE(literalError.empty());
    EXPECT_EQ(rendererError, literalError);

    map(200, 3).height = 0.0f;
    expectSameFrame(scene, true);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FramesBeyondTheFastRange, ::testing::ValuesIn(kVariants),
                         [](const auto &info) { return std::string(variantName(info.param)); });

} // namespace
} // namespace waves
