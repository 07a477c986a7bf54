// The frame's kernels: their one algorithm step by step at width one against the literal rules, then whole frames
// at every width the processor has against the step-by-step frame, and the choice of width.
#include "render/cell_kernel_scalar.h"
#include "render/frame_recorder.h"
#include "render/frame_renderer.h"
#include "render/pixel_offsets.h"
#include "sim/numeric.h"
#include "tests/support/literal_frame.h"
#include "tests/support/pixel_paths.h"
#include "tests/support/wave_scene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace waves {
namespace {

// Own heights of the pixel: the mesh's limits, the interpolation's step beyond them, zero of both signs,
// fractions and ties of the shade (5 gives 4.5).
const float kOwnHeights[] = {100.0f, -100.0f, 100.000008f, -100.000008f, 0.0f, -0.0f, 37.25f, -0.5f, 5.0f, -63.7f, 1e-3f, 99.99f};

/// Sets the own height of pixel (x, y) of a height map and the heights of its four neighbours.
void setFiveHeights(HeightMap &map, int x, int y, float own, float left, float right, float up, float down)
{
    map(x, y).height = own;
    map(x - 1, y).height = left;
    map(x + 1, y).height = right;
    map(x, y - 1).height = up;
    map(x, y + 1).height = down;
}

/// One pixel (20, 30) of a height map whose own height and four neighbours are set.
class OnePixel {
public:
    static constexpr std::int16_t kX = 20;
    static constexpr std::int16_t kY = 30;

    void set(float own, float left, float right, float up, float down) { setFiveHeights(*m_map, kX, kY, own, left, right, up, down); }
    scalar_kernel::Heights heights() const
    {
        const HeightMap &map = *m_map;
        return {map(kX, kY).height, map(kX - 1, kY).height, map(kX + 1, kY).height, map(kX, kY - 1).height,
                map(kX, kY + 1).height};
    }
    const HeightMap &map() const { return *m_map; }

private:
    std::unique_ptr<HeightMap> m_map = std::make_unique<HeightMap>();
};

/// One pixel through the kernels' own steps at width one: its offsets and shade, and whether their range words say
/// that they hold.
struct FastPixel {
    std::int64_t dx;
    std::int64_t dy;
    std::int64_t shade;
    bool offsetsHold;
    bool shadeHolds;
};

template <typename Rule>
FastPixel fastPixel(const Rule &rule, const scalar_kernel::Heights &h)
{
    const scalar_kernel::Offsets offsets = rule.offsets(rule.lookUp(h), h.centre);
    const scalar_kernel::Shades shades = scalar_kernel::shadesOf(h.centre);
    return {static_cast<std::int64_t>(offsets.dx), static_cast<std::int64_t>(offsets.dy),
            static_cast<std::int64_t>(shades.shade), ScalarLanes::allBelow(offsets.range, scalar_kernel::kFastRange),
            ScalarLanes::allBelow(shades.range, scalar_kernel::kFastShadeRange)};
}

FastPixel refractionPixel(const RefractionTable &table, const scalar_kernel::Heights &h)
{
    return fastPixel(scalar_kernel::RefractionOffsets{table.factors()}, h);
}

FastPixel gradientPixel(const scalar_kernel::Heights &h)
{
    return fastPixel(scalar_kernel::GradientOffsets{}, h);
}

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
                const FastPixel fast = refractionPixel(table, pixel.heights());
                if (fast.dx != dx || fast.dy != dy || !fast.offsetsHold || fast.shade != shadeForHeight(own) ||
                    !fast.shadeHolds) {
                    ADD_FAILURE() << "distortion " << distortion << ", difference " << difference << ", height " << own
                                  << ": literal (" << dx << ", " << dy << "), fast (" << fast.dx << ", " << fast.dy
                                  << ") holding " << fast.offsetsHold << ", shade " << fast.shade;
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
        EXPECT_FALSE(refractionPixel(table, {10.0, left, right, 0.0, 0.0}).offsetsHold);
    }
    EXPECT_FALSE(refractionPixel(table, {std::bit_cast<float>(0x7fc00000u), 0.0, 0.0, 0.0, 0.0}).shadeHolds);
    EXPECT_FALSE(refractionPixel(table, {20000.0, 0.0, 0.0, 0.0, 0.0}).shadeHolds);
}

/// What one pixel gives: its offsets and shade, or the message of the conversion error raised on the way.
struct PixelOutcome {
    int dx = 0;
    int dy = 0;
    int shade = 0;
    std::string error;

    bool operator==(const PixelOutcome &) const = default;
};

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
        const PixelOffset offset = offsets();
        outcome.dx = offset.dx;
        outcome.dy = offset.dy;
        outcome.shade = shadeForHeight(own);
    } catch (const ConversionError &error) {
        outcome = {};
        outcome.error = error.what();
    }
    return outcome;
}

/// The renderer's way through one pixel: the fast result where the range words (and the table) allow it, the
/// checked path otherwise. fastHeld tells which way was taken.
PixelOutcome fastOrChecked(const FastPixel &fast, bool tableAllows, float own, bool &fastHeld,
                           const std::function<PixelOffset()> &checked)
{
    fastHeld = tableAllows && fast.offsetsHold && fast.shadeHolds;
    if (fastHeld)
        return {static_cast<int>(fast.dx), static_cast<int>(fast.dy), static_cast<int>(fast.shade), ""};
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
    bool fastHolds;
};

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
        EXPECT_EQ(table.factorsBounded(), distortion != 0) << "distortion " << distortion;
        for (const PixelCase &c : kRefractionCases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", distortion " << distortion);
            pixel.set(c.own, c.left, c.right, c.up, c.down);
            const PixelOutcome literal = checkedOutcome(
                [&] {
                    PixelOffset offset{};
                    getDxDy(pixel.map(), distortion, OnePixel::kX, OnePixel::kY, offset.dx, offset.dy);
                    return offset;
                },
                c.own);
            bool fastHeld = false;
            const PixelOutcome renderer =
                fastOrChecked(refractionPixel(table, pixel.heights()), table.factorsBounded(), c.own,
                              fastHeld, [&] { return refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY); });
            EXPECT_EQ(renderer, literal);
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
    EXPECT_THROW(getDxDy(pixel.map(), 0, OnePixel::kX, OnePixel::kY, dx, dy), ConversionError);
    RefractionTable table;
    table.prepare(0);
    EXPECT_FALSE(table.factorsBounded());
    EXPECT_THROW(refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY), ConversionError);
    // Differences other than 0 divide by 0 into a right angle, which is no error.
    pixel.set(10.0f, 0.0f, 4.0f, 0.0f, -4.0f);
    EXPECT_NO_THROW(getDxDy(pixel.map(), 0, OnePixel::kX, OnePixel::kY, dx, dy));
    EXPECT_EQ(refractionOffset(pixel.map(), table, OnePixel::kX, OnePixel::kY).dx, dx);
}

// The gradient rule reads the own height and the right and lower neighbours: left and up stay unread.
const PixelCase kGradientCases[] = {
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

TEST(GradientFastPath, GivesTheCheckedOutcomeForAnyHeights)
{
    OnePixel pixel;
    for (const PixelCase &c : kGradientCases) {
        SCOPED_TRACE(c.name);
        pixel.set(c.own, c.left, c.right, c.up, c.down);
        const auto checked = [&] { return gradientOffset(pixel.map(), OnePixel::kX, OnePixel::kY); };
        bool fastHeld = false;
        EXPECT_EQ(fastOrChecked(gradientPixel(pixel.heights()), true, c.own, fastHeld, checked),
                  checkedOutcome(checked, c.own));
        EXPECT_EQ(fastHeld, c.fastHolds);
    }
}

TEST(GradientFastPath, GivesTheCheckedOffsetsForEveryForwardDifference)
{
    OnePixel pixel;
    for (int twice = -400; twice <= 400; ++twice) {
        const float difference = static_cast<float>(twice) / 2.0f; // halves give the ties of the division by 2
        for (float own : kOwnHeights) {
            pixel.set(own, 0.0f, own + difference, 0.0f, own - difference);
            const PixelOffset checked = gradientOffset(pixel.map(), OnePixel::kX, OnePixel::kY);
            const FastPixel fast = gradientPixel(pixel.heights());
            if (fast.dx != checked.dx || fast.dy != checked.dy || !fast.offsetsHold) {
                ADD_FAILURE() << "difference " << difference << ", height " << own << ": checked (" << checked.dx << ", "
                              << checked.dy << "), fast (" << fast.dx << ", " << fast.dy << ")";
                return;
            }
        }
    }
}

/// What a frame gives: its points, its caption and the redraw marks it leaves, or the message of the conversion
/// error it raises with the points handed on before it and the marks it leaves.
struct FrameOutcome {
    std::vector<FramePoint> points;
    std::string label3;
    Mesh mesh;
    std::string error;
};

/// Keeps what a frame hands on, and notes the first way in which the hand-over breaks its promise: runs out of
/// drawing order, empty or overlapping, a point count other than 25 a cell, a point off its cell's pixel, a run
/// outside a frame begun and not ended, a frame not ended.
class CheckingSink final : public FrameSink {
public:
    void beginFrame() override
    {
        if (m_open)
            fault("a frame begun inside a frame");
        m_open = true;
    }
    void drawRun(int a, int firstCell, int endCell, std::span<const FramePoint> points) override
    {
        const bool ordered = a > m_lastA || (a == m_lastA && firstCell >= m_lastEnd);
        if (!m_open || !ordered || firstCell >= endCell || a < 0 || a >= kDrawnCells || endCell > kDrawnCells)
            fault("run " + std::to_string(a) + ", " + std::to_string(firstCell) + ".." + std::to_string(endCell));
        if (points.size() != static_cast<std::size_t>(endCell - firstCell) * kCellArea)
            fault(std::to_string(points.size()) + " points for " + std::to_string(endCell - firstCell) + " cells");
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int b = firstCell + static_cast<int>(i) / kCellArea;
            const int k = static_cast<int>(i) % kCellArea;
            const int x = kCellPixels * a + k / kCellPixels;
            const int y = kCellPixels * b + k % kCellPixels;
            // The vertex of pixel (x, y), as the frame maps it.
            if (points[i].x != static_cast<float>(2.0 * x / kViewSide - 1.0) ||
                points[i].y != static_cast<float>(1.0 - 2.0 * y / kViewSide))
                fault("point " + std::to_string(k) + " of cell " + std::to_string(a) + ", " + std::to_string(b));
        }
        m_lastA = a;
        m_lastEnd = endCell;
        m_frame.drawRun(a, firstCell, endCell, points);
    }
    void endFrame() override
    {
        if (!m_open)
            fault("a frame ended that was not begun");
        m_open = false;
    }

    /// The points handed on, in order.
    std::span<const FramePoint> points() const { return m_frame.points(); }
    /// The first broken promise, or "": a frame left open counts.
    std::string firstFault() const { return m_firstFault.empty() && m_open ? "a frame not ended" : m_firstFault; }

private:
    void fault(const std::string &what)
    {
        if (m_firstFault.empty())
            m_firstFault = what;
    }
    FrameRecorder m_frame;
    std::string m_firstFault;
    bool m_open = false;
    int m_lastA = -1;
    int m_lastEnd = 0;
};

/// A frame drawn by draw(mesh, sink), which returns the pixels drawn, into a sink that checks the hand-over.
template <typename Draw>
FrameOutcome frameOutcome(const Mesh &mesh, Draw &&draw)
{
    FrameOutcome outcome{{}, {}, mesh, {}};
    CheckingSink sink;
    try {
        outcome.label3 = std::to_string(draw(outcome.mesh, sink));
    } catch (const ConversionError &error) {
        outcome.error = error.what();
    }
    EXPECT_EQ(sink.firstFault(), "");
    outcome.points.assign(sink.points().begin(), sink.points().end());
    return outcome;
}

FrameOutcome literalFrame(Variant variant, const Mesh &mesh, const HeightMap &map, const ImagePlanes &planes,
                          std::int16_t distortion, bool force)
{
    return frameOutcome(mesh, [&](Mesh &drawn, CheckingSink &sink) {
        drawLiteralFrame(variant, drawn, map, planes, distortion, force, sink);
        return sink.points().size();
    });
}

FrameOutcome rendererFrame(FrameRenderer &renderer, const Mesh &mesh, const HeightMap &map, const ImagePlanes &planes,
                           std::int16_t distortion, bool force)
{
    return frameOutcome(mesh, [&](Mesh &drawn, CheckingSink &sink) {
        return renderer.drawMesh(drawn, map, planes, distortion, force, sink);
    });
}

bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

/// Compares a frame with the literal one: the same error or none, the same points handed on (all five floats bit
/// for bit, up to the error where there is one), the same caption and the same redraw marks.
void expectSameOutcome(const FrameOutcome &frame, const FrameOutcome &literal)
{
    ASSERT_EQ(frame.error, literal.error);
    ASSERT_EQ(frame.points.size(), literal.points.size());
    EXPECT_EQ(frame.label3, literal.label3);
    for (std::size_t i = 0; i < frame.points.size(); ++i) {
        const FramePoint &p = frame.points[i];
        const FramePoint &q = literal.points[i];
        const bool same = sameBits(p.red, q.red) && sameBits(p.green, q.green) && sameBits(p.blue, q.blue) &&
                          sameBits(p.x, q.x) && sameBits(p.y, q.y);
        ASSERT_TRUE(same) << "point " << i << ": (" << p.red << ", " << p.green << ", " << p.blue << ", " << p.x << ", " << p.y
                          << ") instead of (" << q.red << ", " << q.green << ", " << q.blue << ", " << q.x << ", " << q.y << ")";
    }
    for (int i = Mesh::kFirst; i <= Mesh::kLast; ++i)
        for (int j = Mesh::kFirst; j <= Mesh::kLast; ++j)
            ASSERT_EQ(frame.mesh(i, j).refresh, literal.mesh(i, j).refresh) << "node " << i << ", " << j;
}

/// The renderer's frame is the expected one; returns it.
FrameOutcome expectRendererGives(FrameRenderer &renderer, const Mesh &mesh, const HeightMap &map,
                                 const ImagePlanes &planes, std::int16_t distortion, bool force,
                                 const FrameOutcome &expected)
{
    FrameOutcome frame = rendererFrame(renderer, mesh, map, planes, distortion, force);
    expectSameOutcome(frame, expected);
    return frame;
}

TEST(PixelPaths, TheVectorKernelsRunWhereTheProcessorHasThem)
{
#if defined(__x86_64__)
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
#else
    const bool avx2 = false;
#endif
    EXPECT_EQ(cellKernelsFor(PixelPath::Fastest).width > 1, avx2);
    EXPECT_EQ(cellKernelsFor(PixelPath::Scalar).width, 1);
}

/// A wave state to draw, by variant, seed, distortion and whether every cell is dirty.
struct FrameCase {
    Variant variant;
    std::uint32_t seed;
    std::int16_t distortion;
    bool force;
    const char *name;
};

void PrintTo(const FrameCase &c, std::ostream *out)
{
    *out << c.name;
}

class FramesAgainstTheLiteralRule : public ::testing::TestWithParam<std::tuple<FrameCase, PixelPath>> {};

TEST_P(FramesAgainstTheLiteralRule, EveryPointIsTheSame)
{
    const auto &[c, path] = GetParam();
    if (const std::string why = pathUnavailable(path); !why.empty())
        GTEST_SKIP() << why;
    WaveScene scene(c.variant, {.seed = c.seed, .rounds = 30, .distortion = c.distortion, .flagEveryNode = c.force});
    Form1Model &model = scene.model();
    const HeightMap &map = model.water().heightMap();
    FrameRenderer renderer(c.variant, path);
    Mesh mesh = model.water().mesh();
    const FrameOutcome literal = literalFrame(c.variant, mesh, map, scene.model().planes(), model.distortion(), c.force);
    const FrameOutcome frame =
        expectRendererGives(renderer, mesh, map, scene.model().planes(), model.distortion(), c.force, literal);
    // The following frame draws from the same heights with the marks counted down.
    mesh = frame.mesh;
    const FrameOutcome next = literalFrame(c.variant, mesh, map, scene.model().planes(), model.distortion(), false);
    expectRendererGives(renderer, mesh, map, scene.model().planes(), model.distortion(), false, next);
}

INSTANTIATE_TEST_SUITE_P(
    WaveStates, FramesAgainstTheLiteralRule,
    ::testing::Combine(::testing::Values(FrameCase{Variant::Lagoon, 1, 20, true, "lagoon_seed1_distortion20_forced"},
                                         FrameCase{Variant::Lagoon, 2, 2, true, "lagoon_seed2_distortion2_forced"},
                                         FrameCase{Variant::Lagoon, 3, 100, true, "lagoon_seed3_distortion100_forced"},
                                         FrameCase{Variant::Lagoon, 4, 7, false, "lagoon_seed4_distortion7_marked"},
                                         FrameCase{Variant::Shallows, 1, 20, true, "shallows_seed1_forced"},
                                         FrameCase{Variant::Shallows, 5, 20, false, "shallows_seed5_marked"}),
                       ::testing::ValuesIn(kPixelPaths)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "_" + pathName(std::get<1>(info.param));
    });

/// One height map entry set to a chosen value.
struct HeightEdit {
    int x;
    int y;
    float height;
};

/// Heights beyond what the model produces, a distortion of 0 or redraw marks that leave the AVX2 kernels' last
/// rows over cells that are not drawn: the frame must give the literal points or raise the literal error.
struct UnusualFrameCase {
    const char *name;
    Variant variant;
    std::int16_t distortion;
    bool force;
    bool loneMark; ///< only node (10, 20) marked among the nodes 0..78, so cells (9..10, 19..20) are drawn
    std::vector<HeightEdit> edits;
    bool literalFails;
};

void PrintTo(const UnusualFrameCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnusualFrames : public ::testing::TestWithParam<std::tuple<UnusualFrameCase, PixelPath>> {};

TEST_P(UnusualFrames, GiveTheLiteralPointsOrTheLiteralError)
{
    const auto &[c, path] = GetParam();
    if (const std::string why = pathUnavailable(path); !why.empty())
        GTEST_SKIP() << why;
    WaveScene scene(c.variant, {.seed = 9, .rounds = 10});
    Mesh mesh = scene.water().mesh();
    if (c.loneMark) {
        for (int i = 0; i <= 78; ++i)
            for (int j = 0; j <= 78; ++j)
                mesh(i, j).refresh = 0;
        mesh(10, 20).refresh = 1;
    }
    auto edited = std::make_unique<HeightMap>(scene.water().heightMap());
    for (const HeightEdit &edit : c.edits)
        (*edited)(edit.x, edit.y).height = edit.height;
    const HeightMap &map = *edited;
    const ImagePlanes &planes = scene.model().planes();
    const FrameOutcome literal = literalFrame(c.variant, mesh, map, planes, c.distortion, c.force);
    EXPECT_EQ(!literal.error.empty(), c.literalFails) << literal.error;
    FrameRenderer renderer(c.variant, path);
    expectRendererGives(renderer, mesh, map, planes, c.distortion, c.force, literal);
}

const float kLargest = std::numeric_limits<float>::max();

/// The first cell with its margins, x and y -1..5, at one height: every difference there is 0, so only the shade
/// says whether the fast path holds.
std::vector<HeightEdit> plateauOverTheFirstCell(float height)
{
    std::vector<HeightEdit> edits;
    for (int x = -1; x <= 5; ++x)
        for (int y = -1; y <= 5; ++y)
            edits.push_back({x, y, height});
    return edits;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusualFrames,
    ::testing::Combine(
        ::testing::Values(
            UnusualFrameCase{"lagoon_distortion0_forced", Variant::Lagoon, 0, true, false, {}, true},
            UnusualFrameCase{"lagoon_distortion0_marked", Variant::Lagoon, 0, false, true, {}, true},
            UnusualFrameCase{"lagoon_distortion_negative", Variant::Lagoon, -32768, true, false, {}, false},
            UnusualFrameCase{"lagoon_distortion_largest", Variant::Lagoon, 32767, true, false, {}, false},
            // Shade 18000 and 16384: beyond the fast range, still 16-bit values.
            UnusualFrameCase{"lagoon_large_heights", Variant::Lagoon, 20, true, false, {{12, 17, 20000.0f}, {300, 300, 18204.5f}}, false},
            UnusualFrameCase{"shallows_large_heights", Variant::Shallows, 0, true, false, {{12, 17, 20000.0f}, {300, 300, 18204.5f}}, false},
            // A shade of 36000 leaves 16 bits, offsets of 0 or not.
            UnusualFrameCase{"lagoon_plateau_past_the_shade_range", Variant::Lagoon, 20, true, false,
                             plateauOverTheFirstCell(40000.0f), true},
            UnusualFrameCase{"shallows_plateau_past_the_shade_range", Variant::Shallows, 0, true, false,
                             plateauOverTheFirstCell(40000.0f), true},
            UnusualFrameCase{"lagoon_largest_float", Variant::Lagoon, 20, true, false, {{200, 3, kLargest}}, true},
            UnusualFrameCase{"shallows_largest_float", Variant::Shallows, 0, true, false, {{200, 3, kLargest}}, true},
            // Differences of -2048 (in the fast range), 2048 (at the table's edge) and 2049 (beyond it).
            UnusualFrameCase{"lagoon_table_edges", Variant::Lagoon, 20, true, false,
                             {{60, 70, 1024.0f}, {62, 70, -1024.0f}, {80, 90, -1024.0f}, {82, 90, 1024.0f}, {100, 120, 0.0f}, {100, 122, 2049.0f}},
                             false},
            // The margin left of and above the view is read by the refraction rule only.
            UnusualFrameCase{"lagoon_nan_left_margin", Variant::Lagoon, 20, true, false, {{-1, 50, kNaN}}, true},
            UnusualFrameCase{"shallows_nan_left_margin", Variant::Shallows, 0, true, false, {{-1, 50, kNaN}}, false},
            UnusualFrameCase{"lagoon_infinity_top_margin", Variant::Lagoon, 20, true, false, {{50, -1, -kInfinity}}, true},
            UnusualFrameCase{"shallows_infinity_top_margin", Variant::Shallows, 0, true, false, {{50, -1, -kInfinity}}, false},
            UnusualFrameCase{"lagoon_infinity_right_of_the_view", Variant::Lagoon, 20, true, false, {{395, 100, kInfinity}}, true},
            UnusualFrameCase{"shallows_infinity_right_of_the_view", Variant::Shallows, 0, true, false, {{395, 100, kInfinity}}, true},
            UnusualFrameCase{"lagoon_nan_inside", Variant::Lagoon, 20, true, false, {{201, 202, kNaN}}, true},
            UnusualFrameCase{"shallows_nan_inside", Variant::Shallows, 0, true, false, {{201, 202, kNaN}}, true},
            // Rows that only the AVX2 kernels' last lanes reach: below the view, and below a lone drawn run.
            UnusualFrameCase{"lagoon_nan_below_the_view", Variant::Lagoon, 20, true, false, {{100, 396, kNaN}, {394, 397, kNaN}}, false},
            UnusualFrameCase{"shallows_nan_below_the_view", Variant::Shallows, 0, true, false, {{100, 396, kNaN}, {394, 397, kNaN}}, false},
            UnusualFrameCase{"lagoon_nan_below_a_run", Variant::Lagoon, 20, false, true, {{52, 106, kNaN}, {53, 107, -kInfinity}}, false},
            UnusualFrameCase{"shallows_nan_below_a_run", Variant::Shallows, 0, false, true, {{52, 106, kNaN}, {47, 107, kInfinity}}, false}),
        ::testing::ValuesIn(kPixelPaths)),
    [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_" + pathName(std::get<1>(info.param)); });

/// Every pixel case above inside a frame, through each path: the case's five heights set around one pixel of the
/// cells (9..10, 19..20) that a lone mark draws, on a wavy surface, for every distortion. From case to case the pixel
/// moves over the rows and pixel columns that the kernels' lanes compute. The frame must give the literal points or
/// raise the literal error.
class PixelCasesInFrames : public ::testing::TestWithParam<PixelPath> {};

TEST_P(PixelCasesInFrames, GiveTheLiteralPointsOrTheLiteralError)
{
    const PixelPath path = GetParam();
    if (const std::string why = pathUnavailable(path); !why.empty())
        GTEST_SKIP() << why;
    const std::int16_t noDistortion[] = {0};
    int place = 0;
    for (Variant variant : kVariants) {
        WaveScene scene(variant, {.seed = 9, .rounds = 10});
        Mesh mesh = scene.water().mesh();
        for (int i = 0; i <= 78; ++i)
            for (int j = 0; j <= 78; ++j)
                mesh(i, j).refresh = 0;
        mesh(10, 20).refresh = 1;
        HeightMap map = scene.water().heightMap();
        const HeightMap wavy = map;
        FrameRenderer renderer(variant, path);
        const bool lagoon = variant == Variant::Lagoon;
        const std::span<const PixelCase> cases = lagoon ? std::span<const PixelCase>(kRefractionCases) : kGradientCases;
        for (std::int16_t distortion : lagoon ? std::span<const std::int16_t>(kDistortions) : noDistortion) {
            for (const PixelCase &c : cases) {
                const int x = 45 + place % 10;
                const int y = 95 + place / 10 % 10;
                ++place;
                SCOPED_TRACE(::testing::Message() << variantName(variant) << ", " << c.name << ", distortion "
                                                  << distortion << ", pixel (" << x << ", " << y << ")");
                setFiveHeights(map, x, y, c.own, c.left, c.right, c.up, c.down);
                const FrameOutcome literal = literalFrame(variant, mesh, map, scene.model().planes(), distortion, false);
                expectRendererGives(renderer, mesh, map, scene.model().planes(), distortion, false, literal);
                map = wavy;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PixelCasesInFrames, ::testing::ValuesIn(kPixelPaths),
                         [](const auto &info) { return std::string(pathName(info.param)); });

} // namespace
} // namespace waves
