#include "render/frame_renderer.h"

#include "render/cell_column_sources.h"
#include "render/cell_kernels.h"
#include "sim/numeric.h"

#include <array>
#include <cmath>

namespace waves {

namespace {

std::int16_t sourceCoordinate(int pixel, std::int16_t offset)
{
    const std::int16_t moved = wrap16(pixel + offset);
    // An offset that leaves the picture is dropped for that axis alone, never clamped to the edge.
    return (moved < 0 || moved > kViewLast) ? static_cast<std::int16_t>(pixel) : moved;
}

/// The redraw marks of one mesh column as a frame reads them: which prepared nodes hold the mark 1 (no other
/// value counts), and whether any node 0..78, the first corner of a cell, has a mark to count down.
struct ColumnMarks {
    std::array<std::uint8_t, kPreparedLast + 1> one; // 1 or 0, so that marks combine without branches
    bool anyToCountDown;
};

ColumnMarks marksOf(const Mesh &mesh, int x)
{
    const MeshNode *column = mesh.column(x) - Mesh::kFirst;
    ColumnMarks marks;
    for (int b = 0; b <= kPreparedLast; ++b)
        marks.one[b] = column[b].refresh == 1;
    std::uint8_t any = 0;
    for (int b = 0; b < kDrawnCells; ++b)
        any |= column[b].refresh;
    marks.anyToCountDown = any != 0;
    return marks;
}

/// Counts down the first corners of the cells (a, firstCell..endCell-1), each by 1 unless it is 0 already. Only the
/// first corner of a cell is counted down: cell (a, b) is the last of the four cells sharing it.
void countDown(Mesh &mesh, int a, int firstCell, int endCell)
{
    MeshNode *column = mesh.column(a) - Mesh::kFirst;
    for (int b = firstCell; b < endCell; ++b)
        column[b].refresh = static_cast<std::uint8_t>(column[b].refresh - (column[b].refresh != 0));
}

std::int32_t sourceIndex(int x, int y, PixelOffset offset)
{
    return static_cast<std::int32_t>(sourceCoordinate(x, offset.dx)) * kViewSide + sourceCoordinate(y, offset.dy);
}

/// Asks for the picture's channels that the cells firstCell..endCell-1 of the column whose sources are given will
/// read, all at once, so that their loads overlap instead of each waiting in turn while the points are made.
void requestColours(const CellColumnSources &sources, int firstCell, int endCell, const PackedChannels *colours)
{
    for (int k = 0; k < kCellPixels; ++k)
        for (int y = kCellPixels * firstCell; y < kCellPixels * endCell; ++y)
            __builtin_prefetch(&colours[sources.pixel[k][y].index]);
}

/// The refraction rule through the prepared table.
struct RefractionRule {
    const RefractionTable &table;
    const HeightMap &heightMap;

    bool fastPathHolds() const { return table.factorsBounded(); }
    bool fastCells(const CellKernels &kernels, int a, int firstCell, int endCell, CellColumnSources &sources) const
    {
        return kernels.refractionCells(heightMap, table.factors(), a, firstCell, endCell, sources);
    }
    PixelOffset checked(int x, int y) const { return refractionOffset(heightMap, table, x, y); }
};

/// Half the forward differences.
struct GradientRule {
    const HeightMap &heightMap;

    bool fastPathHolds() const { return true; }
    bool fastCells(const CellKernels &kernels, int a, int firstCell, int endCell, CellColumnSources &sources) const
    {
        return kernels.gradientCells(heightMap, a, firstCell, endCell, sources);
    }
    PixelOffset checked(int x, int y) const { return gradientOffset(heightMap, x, y); }
};

/// One cell through the checked conversions, pixel by pixel in drawing order.
template <typename OffsetRule>
void checkedCell(const OffsetRule &rule, const HeightMap &heightMap, int a, int b, CellColumnSources &sources)
{
    for (int k = 0; k < kCellPixels; ++k) {
        const int x = kCellPixels * a + k;
        for (int y = kCellPixels * b; y < kCellPixels * b + kCellPixels; ++y)
            sources.pixel[k][y] = {sourceIndex(x, y, rule.checked(x, y)), shadeForHeight(heightMap(x, y).height)};
    }
}

} // namespace

std::int16_t shadeForHeight(float height)
{
    return roundToInt16(static_cast<double>(height) * 90.0 / 100.0);
}

namespace {

/// The widest kernels the processor runs on the fastest path, the scalar ones otherwise.
const CellKernels &kernelsFor(PixelPath path)
{
    const CellKernels *vector = path == PixelPath::Fastest ? avx2CellKernels() : nullptr;
    return vector ? *vector : scalarCellKernels();
}

} // namespace

FrameRenderer::FrameRenderer(Variant variant, PixelPath path) : m_variant(variant), m_kernels(&kernelsFor(path))
{
    for (int i = 0; i < kViewSide; ++i) {
        m_vertexX[i] = static_cast<float>(2.0 * i / kViewSide - 1.0);
        m_vertexY[i] = static_cast<float>(1.0 - 2.0 * i / kViewSide);
    }
}

bool FrameRenderer::usesVectorKernels() const
{
    return m_kernels->width > 1;
}

std::int32_t FrameRenderer::drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                                     std::int16_t distortion, bool forceRefresh, FrameSink *sink)
{
    // The rule is chosen once per frame, so the pixel loop carries no per-pixel branch on the variant.
    if (m_variant == Variant::Lagoon) {
        m_refraction.prepare(distortion);
        return drawCells(mesh, heightMap, planes, forceRefresh, RefractionRule{m_refraction, heightMap}, sink);
    }
    return drawCells(mesh, heightMap, planes, forceRefresh, GradientRule{heightMap}, sink);
}

template <typename OffsetRule>
std::int32_t FrameRenderer::drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                                      bool forceRefresh, const OffsetRule &rule, FrameSink *sink)
{
    m_pointCount = 0;
    // With a sink, each run of cells is written to the column's buffer and handed on at once; without one, the
    // frame's points pile up in m_points.
    // Each buffer is made when it is first needed: the window never touches the frame's.
    if (sink && m_columnPoints.empty())
        m_columnPoints.resize(static_cast<std::size_t>(kDrawnCells) * kCellArea);
    if (!sink && m_points.empty())
        m_points.resize(kMaxFramePoints);
    FramePoint *const first = sink ? m_columnPoints.data() : m_points.data();
    FramePoint *out = first;
    const auto handOn = [&](int a, int firstCell, int endCell) {
        if (!sink)
            return;
        sink->drawCells(a, firstCell, endCell, {first, static_cast<std::size_t>(out - first)});
        out = first;
    };
    // The shortcuts round in the default mode; should anything have changed it, or should the rule's range
    // reasoning not hold for this frame, every pixel takes the checked path.
    const bool fast = defaultRoundingInForce() && rule.fastPathHolds();
    const auto emitCells = m_kernels->emitCells;
    const PackedChannels *channels = planes.packed.data();
    std::int32_t cells = 0;
    CellColumnSources sources;
    bool drawn[kDrawnCells];
    // A cell is tested before any of its corners is counted down: each corner is counted down at the cell it is
    // the first corner of, which is the last of the cells that share it. So the marks of a mesh column can be read
    // once, before the cell column on its left counts anything down, and serve the cell column on its right too.
    ColumnMarks left = marksOf(mesh, 0);
    for (int a = 0; a < kDrawnCells; ++a) {
        const ColumnMarks right = marksOf(mesh, a + 1);
        for (int b = 0; b < kDrawnCells; ++b)
            drawn[b] = (forceRefresh | left.one[b] | left.one[b + 1] | right.one[b] | right.one[b + 1]) != 0;
        // Corners are counted down once the cell column is done, or earlier, up to the cell that takes the
        // checked path: should it raise an error, the marks are the ones that drawing cell by cell leaves.
        int counted = 0;
        for (int b = 0; b < kDrawnCells;) {
            while (b < kDrawnCells && !drawn[b])
                ++b;
            if (b == kDrawnCells)
                break;
            int end = b + 1;
            while (end < kDrawnCells && drawn[end])
                ++end;
            cells += end - b;
            // The run of drawn cells b..end-1 goes through the kernels at once; should any pixel fail its range test,
            // the cells are done again one by one.
            if (fast && rule.fastCells(*m_kernels, a, b, end, sources)) {
                // Between the runs handed to a sink, OpenGL takes the points and leaves little of the picture in
                // the caches; the frames kept whole find it there.
                if (sink)
                    requestColours(sources, b, end, channels);
                out = emitCells(sources, b, end, channels, &m_vertexX[kCellPixels * a], m_vertexY.data(), out);
                handOn(a, b, end);
                b = end;
                continue;
            }
            for (; b < end; ++b) {
                if (!(fast && rule.fastCells(*m_kernels, a, b, b + 1, sources))) {
                    if (left.anyToCountDown)
                        countDown(mesh, a, counted, b);
                    counted = b;
                    checkedCell(rule, heightMap, a, b, sources);
                }
                out = emitCells(sources, b, b + 1, channels, &m_vertexX[kCellPixels * a], m_vertexY.data(), out);
                handOn(a, b, b + 1);
            }
        }
        if (left.anyToCountDown)
            countDown(mesh, a, counted, kDrawnCells);
        left = right;
    }
    if (!sink)
        m_pointCount = static_cast<std::size_t>(out - m_points.data());
    return cells * kCellArea;
}

} // namespace waves
