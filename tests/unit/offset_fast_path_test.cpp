/*
 * Checks that the fast conversions of a pixel's offsets and shade agree with the slower checked
 * ones, and that their range words send a pixel to the checked path exactly where the fast result
 * may not be used. Single pixels come first: sweeps over ordinary differences, then tables of edge
 * cases, where results and error messages are both compared. Whole frames follow, drawn by the
 * renderer and by the literal rule from the same wave state and compared bit for bit. A
 * RefractionTable has to be prepared for a distortion before its factors are read, and a frame's
 * mesh has to be copied before drawing, because drawing changes the redraw marks.
 */
#include "render/frame_renderer.h"
#include "sim/numeric.h"
#include "render/pixel_offsets.h"
#include "bench/wave_scenes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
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
    // Column and row differ, so an exchange of the two axes would show in the results.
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
        // The order own, left, right, up, down is that of the aggregate's members and of set's
        // parameters; the refraction rule takes right minus left and down minus up.
        return {map(kX, kY).height, map(kX - 1, kY).height, map(kX + 1, kY).height, map(kX, kY - 1).height,
                map(kX, kY + 1).height};
    }
    const HeightMap &map() const { return *m_map; }

private:
    std::unique_ptr<HeightMap> m_map = std::make_unique<HeightMap>();
};

// Heights within 100 either way differ by at most 200, so the sweep covers each whole difference
// such a mesh can give: 99 distortions, 401 differences and 12 own heights, 476388 pixels in all.
TEST(RefractionFastPath, GivesTheLiteralOffsetsForEveryDifferenceAndDistortion)
{
    OnePixel pixel;
    RefractionTable table;
    for (std::int16_t distortion = 2; distortion <= 100; ++distortion) {
        // The factors depend on the distortion alone, so one preparation serves all differences
        // and heights of this round.
        table.prepare(distortion);
        for (int difference = -200; difference <= 200; ++difference) {
            // The difference along x is the rounded one itself, the one along y reaches it through a tie or a
            // fraction, so the rounding of the difference is covered as well.
            const float half = static_cast<float>(difference) / 2.0f;
            // This is a tie each time: 4 gives 4.5 and 3 gives 2.5, which go to the even numbers 4
            // and 2.
            const float tieUp = static_cast<float>(difference) + (difference % 2 == 0 ? 0.5f : -0.5f);
            for (float own : kOwnHeights) {
                // Adding 0.25 to both heights along y cancels in the subtraction without rounding,
                // since quarters of this size are exact in a float.
                pixel.set(own, -half, half, 0.25f, tieUp + 0.25f);
                std::int16_t dx = 0;
                std::int16_t dy = 0;
                getDxDy(pixel.map(), distortion, OnePixel::kX, OnePixel::kY, dx, dy);
                const FastOffset fast = refractionOffsetFast(table.factors(), pixel.heights());
                const FastShade shade = shadeFast(own);
                // The range words are checked along with the values. A right result with a range
                // at or over its limit would still send the renderer down the slow path for
                // ordinary water.
                if (fast.dx != dx || fast.dy != dy || fast.range >= kFastRange || shade.shade != shadeForHeight(own) ||
                    shade.range >= kFastShadeRange) {
                    ADD_FAILURE() << "distortion " << distortion << ", difference " << difference << ", height " << own
                                  << ": literal (" << dx << ", " << dy << "), fast (" << fast.dx << ", " << fast.dy
                                  << ") with range " << fast.range << ", shade " << shade.shade;
                    // One mismatch usually means many, so the sweep stops at the first instead of
                    // reporting hundreds of thousands.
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
    // The first two pairs differ by 2100 and -2100, past the table's ends at 2048 and -2048; the
    // bit patterns are a quiet NaN and plus infinity.
    const std::pair<float, float> outside[] = {{-1100.0f, 1000.0f}, {1100.0f, -1000.0f}, {0.0f, std::bit_cast<float>(0x7fc00000u)},
                                               {0.0f, std::bit_cast<float>(0x7f800000u)}};
    for (auto [left, right] : outside) {
        SCOPED_TRACE(std::to_string(left) + " " + std::to_string(right));
        const FastOffset fast = refractionOffsetFast(table.factors(), {10.0, left, right, 0.0, 0.0});
        EXPECT_GE(fast.range, kFastRange);
    }
    // A NaN has to come out with a range at or over the limit, because a range under it would let
    // a meaningless shade be drawn.
    EXPECT_GE(shadeFast(std::bit_cast<float>(0x7fc00000u)).range, kFastShadeRange);
    // The shade is 0.9 times the height, so 20000 gives 18000, above the fast limit of 16383.
    EXPECT_GE(shadeFast(20000.0).range, kFastShadeRange);
}

/// What one pixel gives: its offsets and shade, or the message of the conversion error raised on the way.
struct PixelOutcome {
    int dx = 0;
    int dy = 0;
    int shade = 0;
    std::string error;

    // Compares the error text too: two paths that both fail, but with different messages, count as
    // different.
    bool operator==(const PixelOutcome &) const = default;
};

// Lets a failed EXPECT_EQ print the outcomes readably. It has to stay in the namespace of
// PixelOutcome, where the test library's lookup finds it.
std::ostream &operator<<(std::ostream &out, const PixelOutcome &outcome)
{
    if (!outcome.error.empty())
        return out << "error \"" << outcome.error << "\"";
    return out << "offsets (" << outcome.dx << ", " << outcome.dy << ") shade " << outcome.shade;
}

/// Runs a checked computation of a pixel's offsets and then its shade, as a frame does, keeping the error.
template <typename Offsets>
PixelOutcome checkedOutcome(const Offsets &offsets, float own)
{
    PixelOutcome outcome;
    try {
        // Offsets come before the shade because the first error ends the computation: for a pixel
        // where both overflow, the message kept is the one from the offsets.
        const PixelOffset offset = offsets();
        outcome.dx = offset.dx;
        outcome.dy = offset.dy;
        outcome.shade = shadeForHeight(own);
    } catch (const ConversionError &error) {
        // If the shade throws, dx and dy are already filled in. Clearing them leaves the message
        // as the sole content, so failures compare equal by their text.
        outcome = {};
        outcome.error = error.what();
    }
    return outcome;
}

/// The renderer's way through one pixel: the fast result where the range words (and the table) allow it, the
/// checked path otherwise. fastHeld tells which way was taken.
PixelOutcome fastOrChecked(const FastOffset &fast, bool tableAllows, float own, bool &fastHeld,
                           const std::function<PixelOffset()> &checked)
{
    const FastShade shade = shadeFast(own);
    // The fast numbers mean something only if all three conditions hold. Both range comparisons
    // are strict, so a range equal to its limit already falls back.
    fastHeld = tableAllows && fast.range < kFastRange && shade.range < kFastShadeRange;
    if (fastHeld)
        return {fast.dx, fast.dy, shade.shade, ""};
    return checkedOutcome(checked, own);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

/// A pixel's own height and its four neighbours, and whether the fast path holds for it with a usable table.
struct PixelCase {
    const char *name;
    float own;
    float left;
    float right;
    float up;
    float down;
    // Stands for a usable table only; with distortion 0 the test expects the checked path whatever
    // this says.
    bool fastHolds;
};

// Rows sit on both sides of each edge. Differences hold from -2048 to 2047: 2047.5 ties to the
// even 2048 and falls back, while -2048.5 ties to -2048 and holds. Shades hold from -16384 to
// 16383: 0.9 x 18203.8 is 16383.42 and holds, 0.9 x -18205 is -16384.5, which ties to -16384 and
// holds, and 0.9 x 18204.5 is 16384.05 and does not. Two equal infinities subtract to NaN, so they
// must fall back as well.
const PixelCase kRefractionCases[] = {
    {"calm", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
    {"waves", 50.0f, -5.0f, 5.0f, 3.0f, -7.5f, true},
    {"fast range top 2047", 10.0f, -1023.5f, 1023.5f, 0.0f, 0.0f, true},
    {"table bottom -2048", -10.0f, 1024.0f, -1024.0f, 0.0f, 0.0f, true},
    {"table top 2048", 10.0f, -1024.0f, 1024.0f, 0.0f, 0.0f, false},
    {"2047.5 rounds to 2048", 10.0f, 0.0f, 2047.5f, 0.0f, 0.0f, false},
    {"-2048.5 rounds to -2048", 10.0f, 0.0f, -2048.5f, 0.0f, 0.0f, true},
    {"beyond the table 2049", 10.0f, 0.0f, 0.0f, 0.0f, 2049.0f, false},
    {"beyond the table -2049", 10.0f, 0.0f, 0.0f, 2049.0f, 0.0f, false},
    {"4095 along y", 10.0f, 0.0f, 0.0f, -2047.5f, 2047.5f, false},
    {"4096 along x", 10.0f, -2048.0f, 2048.0f, 0.0f, 0.0f, false},
    {"16-bit top 32767", 100.0f, 0.0f, 32767.0f, 0.0f, 0.0f, false},
    {"32767.5 overflows", 100.0f, 0.0f, 32767.5f, 0.0f, 0.0f, false},
    {"-32768.5 rounds to -32768", 100.0f, 32768.5f, 0.0f, 0.0f, 0.0f, false},
    {"-32769 overflows", 100.0f, 0.0f, 0.0f, 0.0f, -32769.0f, false},
    {"shade 16383", 18203.8f, 1.0f, 2.0f, 3.0f, 5.0f, true},
    {"shade -16384 by a tie", -18205.0f, -1.0f, 4.0f, 0.0f, 2.0f, true},
    {"shade 16384", 18204.5f, -3.0f, 4.0f, 0.0f, 1.0f, false},
    {"shade -16385", -18206.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"shade beyond 16 bits", 40000.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"offset beyond 16 bits", 36408.0f, 0.0f, 18.0f, 0.0f, 0.0f, false},
    {"largest float", std::numeric_limits<float>::max(), 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"smallest subnormal", std::numeric_limits<float>::denorm_min(), 0.0f, 1.0f, 0.0f, -1.0f, true},
    {"own NaN", kNaN, 0.0f, 1.0f, 0.0f, 0.0f, false},
    {"left NaN", 10.0f, kNaN, 0.0f, 0.0f, 0.0f, false},
    {"right NaN", 10.0f, 0.0f, kNaN, 0.0f, 0.0f, false},
    {"up NaN", 10.0f, 0.0f, 0.0f, kNaN, 0.0f, false},
    {"down NaN", 10.0f, 0.0f, 0.0f, 0.0f, kNaN, false},
    {"own infinity", kInfinity, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"own minus infinity with a slope", -kInfinity, 0.0f, 8.0f, 0.0f, 0.0f, false},
    {"right infinity", 10.0f, 0.0f, kInfinity, 0.0f, 0.0f, false},
    {"left infinity", 10.0f, kInfinity, 0.0f, 0.0f, 0.0f, false},
    {"up minus infinity", 10.0f, 0.0f, 0.0f, -kInfinity, 0.0f, false},
    {"down infinity minus infinity", 10.0f, 0.0f, 0.0f, kInfinity, kInfinity, false},
};

// Every distortion the fast path may meet: 0 before start-up, negative ones, the slider's range, the 16-bit ends.
const std::int16_t kDistortions[] = {0, -1, -20, -32768, 1, 2, 20, 100, 32767};

TEST(RefractionFastPath, GivesTheLiteralOutcomeForAnyDistortionAndAnyHeights)
{
    OnePixel pixel;
    RefractionTable table;
    for (std::int16_t distortion : kDistortions) {
        table.prepare(distortion);
        // Zero is the one distortion whose factors are unusable, since the rule divides by it.
        // Negative values and the 16-bit ends still give a bounded table.
        EXPECT_EQ(table.factorsBounded(), distortion != 0) << "distortion " << distortion;
        for (const PixelCase &c : kRefractionCases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", distortion " << distortion);
            pixel.set(c.own, c.left, c.right, c.up, c.down);
            // The reference works from the distortion itself and never touches the table, so a
            // badly prepared table cannot spoil both sides alike.
            const PixelOutcome literal = checkedOutcome(
                [&] {
                    PixelOffset offset{};
                    getDxDy(pixel.map(), distortion, OnePixel::kX, OnePixel::kY, offset.dx, offset.dy);
                    return offset;
                },
                c.own);
            bool fastHeld = false;
            // The fast offset is computed before anything decides whether it may be used, even for
            // NaN heights or the unusable table of distortion 0. It therefore has to return
            // normally for such input, and fastOrChecked then drops its result.
            const PixelOutcome renderer =
                fastOrChecked(refractionOffsetFast(table.factors(), pixel.heights()), table.factorsBounded(), c.own,
                              fastHeld, [&] { return refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY); });
            EXPECT_EQ(renderer, literal);
            // Equal outcomes alone would not show which way was taken. This catches both a fast
            // path that holds too far out and one that gives up too early.
            EXPECT_EQ(fastHeld, c.fastHolds && distortion != 0);
        }
    }
}

TEST(RefractionFastPath, DistortionZeroFailsForEveryZeroDifference)
{
    OnePixel pixel;
    pixel.set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    // On calm water the difference is 0, and 0 / 0 is NaN, which cannot be converted. The table's
    // checked path has to fail in the same way, as the lines below require.
    EXPECT_THROW(getDxDy(pixel.map(), 0, OnePixel::kX, OnePixel::kY, dx, dy), ConversionError);
    RefractionTable table;
    table.prepare(0);
    EXPECT_FALSE(table.factorsBounded());
    EXPECT_THROW(refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY), ConversionError);
    // Differences other than 0 divide by 0 into a right angle, which is no error.
    pixel.set(10.0f, 0.0f, 4.0f, 0.0f, -4.0f);
    // Has to run before the next check, because it leaves in dx the value expected there.
    EXPECT_NO_THROW(getDxDy(pixel.map(), 0, OnePixel::kX, OnePixel::kY, dx, dy));
    EXPECT_EQ(refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY).dx, dx);
}

// An offset is half the forward difference: (4104 - 10) / 2 = 2047 holds, and 4096 / 2 = 2048
// falls back. At 65534 the half is 32767, the last 16-bit value, and at 65536 the conversion
// overflows. The rows about the shade give all the heights read the same value, so the slope is 0
// and the shade alone decides.
TEST(GradientFastPath, GivesTheCheckedOutcomeForAnyHeights)
{
    // The gradient rule reads the own height and the right and lower neighbours: left and up stay unread.
    const PixelCase cases[] = {
        {"calm", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"fast range top 2047", 10.0f, 0.0f, 4104.0f, 0.0f, 10.0f, true},
        {"fast range bottom -2048", 10.0f, 0.0f, -4086.0f, 0.0f, 10.0f, true},
        {"2048", 0.0f, 0.0f, 4096.0f, 0.0f, 0.0f, false},
        {"-2049", 0.0f, 0.0f, 0.0f, 0.0f, -4098.0f, false},
        {"16-bit top", 0.0f, 0.0f, 65534.0f, 0.0f, 0.0f, false},
        {"16-bit overflow", 0.0f, 0.0f, 65536.0f, 0.0f, 0.0f, false},
        {"shade 16383", 18203.8f, 0.0f, 18203.8f, 0.0f, 18203.8f, true},
        {"shade 16384", 18204.5f, 0.0f, 18204.5f, 0.0f, 18204.5f, false},
        {"shade beyond 16 bits", 40000.0f, 0.0f, 40000.0f, 0.0f, 40000.0f, false},
        {"own NaN", kNaN, 0.0f, 0.0f, 0.0f, 0.0f, false},
        {"right NaN", 10.0f, 0.0f, kNaN, 0.0f, 10.0f, false},
        {"down NaN", 10.0f, 0.0f, 10.0f, 0.0f, kNaN, false},
        {"own infinity", kInfinity, 0.0f, kInfinity, 0.0f, kInfinity, false},
        {"right minus infinity", 10.0f, 0.0f, -kInfinity, 0.0f, 10.0f, false},
        {"unread neighbours NaN", 10.0f, kNaN, 11.0f, kNaN, 9.0f, true},
    };
    OnePixel pixel;
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(c.name);
        pixel.set(c.own, c.left, c.right, c.up, c.down);
        const auto checked = [&] { return gradientOffset(pixel.map(), OnePixel::kX, OnePixel::kY); };
        bool fastHeld = false;
        // This rule uses no table, hence the constant true. A row that falls back runs the same
        // checked function on both sides, so for it the check of fastHeld below is the telling
        // one.
        EXPECT_EQ(fastOrChecked(gradientOffsetFast(pixel.heights()), true, c.own, fastHeld, checked),
                  checkedOutcome(checked, c.own));
        EXPECT_EQ(fastHeld, c.fastHolds);
    }
}

TEST(GradientFastPath, GivesTheCheckedOffsetsForEveryForwardDifference)
{
    OnePixel pixel;
    // Counting in halves reaches differences from -200 to 200. At 10 the difference is 5, and its
    // half, 2.5, is a tie.
    for (int twice = -400; twice <= 400; ++twice) {
        const float difference = static_cast<float>(twice) / 2.0f; // halves give the ties of the division by 2
        for (float own : kOwnHeights) {
            // One neighbour rises by what the other falls, so both signs are tried at once. The
            // sums are rounded to float, which is why no expected offset is worked out here: both
            // ways read the same stored heights.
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
    // Used twice: the scene flags every node with it, and the first frame is drawn with it.
    bool force;
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char *name;
};

class FramesAgainstTheLiteralRule : public ::testing::TestWithParam<FrameCase> {};

/// Compares the renderer's frame with the literal frame point by point, all five floats bit for bit,
/// and the redraw marks they leave.
void expectSameFrame(WaveScene &scene, bool force)
{
    Form1Model &model = scene.model();
    // A copy taken before either drawing: each drawing changes the redraw marks of the mesh it is
    // given, and both have to start from the same ones.
    Mesh literalMesh = model.water().mesh();
    const std::vector<FramePoint> literal =
        drawLiteralFrame(model.variant(), literalMesh, model.water().heightMap(), model.planes(), model.distortion(), force);
    model.drawMesh(force);
    // A span owns nothing, so the points have to be compared before the model draws again.
    const std::span<const FramePoint> points = model.renderer().points();
    // Stops here if the counts differ, which keeps literal[i] below within its bounds.
    ASSERT_EQ(points.size(), literal.size());
    EXPECT_EQ(model.label3(), std::to_string(literal.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FramePoint &p = points[i];
        const FramePoint &q = literal[i];
        // Comparing bits is stricter than ==: it tells 0 from -0, and it lets a NaN match the same
        // NaN.
        const bool same = std::bit_cast<std::uint32_t>(p.red) == std::bit_cast<std::uint32_t>(q.red) &&
                          std::bit_cast<std::uint32_t>(p.green) == std::bit_cast<std::uint32_t>(q.green) &&
                          std::bit_cast<std::uint32_t>(p.blue) == std::bit_cast<std::uint32_t>(q.blue) &&
                          std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(q.x) &&
                          std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(q.y);
        ASSERT_TRUE(same) << "point " << i << ": (" << p.red << ", " << p.green << ", " << p.blue << ", " << p.x << ", " << p.y
                          << ") instead of (" << q.red << ", " << q.green << ", " << q.blue << ", " << q.x << ", " << q.y << ")";
    }
    // The marks decide what the next frame draws, so a difference here would surface only one
    // frame later.
    for (int i = Mesh::kFirst; i <= Mesh::kLast; ++i)
        for (int j = Mesh::kFirst; j <= Mesh::kLast; ++j)
            ASSERT_EQ(model.water().mesh()(i, j).refresh, literalMesh(i, j).refresh) << "node " << i << ", " << j;
}

TEST_P(FramesAgainstTheLiteralRule, EveryPointIsTheSame)
{
    const FrameCase &c = GetParam();
    WaveScene scene(c.variant, {.seed = c.seed, .rounds = 30, .distortion = c.distortion, .flagEveryNode = c.force});
    // A failed ASSERT inside the helper returns from the helper alone, so the second comparison
    // runs even then.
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
    // A reference into the scene's own water, so the heights set here are the ones that the model
    // draws.
    HeightMap &map = scene.water().heightMap();
    map(12, 17).height = 20000.0f;                           // shade 18000: beyond the fast range, still a 16-bit value
    map(200, 3).height = std::bit_cast<float>(0x7f7fffffu); // the largest float: the shade overflows 16 bits
    Form1Model &model = scene.model();
    Mesh literalMesh = model.water().mesh();
    std::string literalError;
    try {
        // The returned points are dropped, since only the error matters here. It draws into the
        // copied mesh, so the model's marks are untouched before its own attempt.
        drawLiteralFrame(model.variant(), literalMesh, map, model.planes(), model.distortion(), true);
    } catch (const ConversionError &error) {
        literalError = error.what();
    }
    std::string rendererError;
    try {
        model.drawMesh(true);
    } catch (const ConversionError &error) {
        rendererError = error.what();
    }
    // Without this, two frames that both succeeded would leave two empty strings, and the
    // comparison below would pass.
    EXPECT_FALSE(literalError.empty());
    EXPECT_EQ(rendererError, literalError);

    // With the overflow gone the 20000 remains, so this frame has to finish through the checked
    // path. The helper copies the mesh afresh, so marks changed by the broken-off frame are the
    // same on both sides.
    map(200, 3).height = 0.0f;
    expectSameFrame(scene, true);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FramesBeyondTheFastRange, ::testing::Values(Variant::Lagoon, Variant::Shallows),
                         [](const auto &info) { return info.param == Variant::Lagoon ? "lagoon" : "shallows"; });

} // namespace
} // namespace waves
