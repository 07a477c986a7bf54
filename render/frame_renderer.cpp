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

std::int32_t sourceIndex(int x, int y, PixelOffset offset)
{
    return static_cast<std::int32_t>(sourceCoordinate(x, offset.dx)) * kViewSide + sourceCoordinate(y, offset.dy);
}

/// Prefetches the picture's channels that the cells firstCell..endCell-1 of the column whose sources are given will
/// read, all at once, so that their loads overlap instead of each waiting in turn while the points are made.
// Between the runs, the window's OpenGL submission leaves little of the picture in the caches: it pays in the
// window's worst-case tick (gl_bench BM_WorstCaseTickInWindow, own_cpu_ms), not in frame_bench, where nothing runs
// between the runs; the figures are in bench/results.md, Tuning constants.
void prefetchColours(const CellColumnSources &sources, int firstCell, int endCell, const PackedChannels *colours)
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

/// Which cells of cell column a a frame draws: those with a corner marked 1 (left holds the marks of mesh column a,
/// right those of a + 1), or all of them when forced.
struct DrawnCells {
    bool cell[kDrawnCells];
};

DrawnCells drawnCells(const ColumnMarks &left, const ColumnMarks &right, bool forceRefresh)
{
    DrawnCells drawn;
    for (int b = 0; b < kDrawnCells; ++b)
        drawn.cell[b] = (forceRefresh | left.one[b] | left.one[b + 1] | right.one[b] | right.one[b + 1]) != 0;
    return drawn;
}

/// Drawn cells first..end-1 of one cell column, next to each other; first is kDrawnCells when none is left.
struct CellRun {
    int first;
    int end;
};

/// The first run of drawn cells at or after cell from.
CellRun nextRun(const DrawnCells &drawn, int from)
{
    int first = from;
    while (first < kDrawnCells && !drawn.cell[first])
        ++first;
    int end = first;
    while (end < kDrawnCells && drawn.cell[end])
        ++end;
    return {first, end};
}

/// Counts down the first corners of one cell column's cells, in order, each by 1 unless it is 0 already. Only the
/// first corner of a cell is counted down: cell (a, b) is the last of the four cells sharing it.
class ColumnCountDown {
public:
    /// Nothing counted yet; with no mark among the first corners there is nothing to count.
    ColumnCountDown(Mesh &mesh, int a, bool anyToCountDown)
        : m_column(mesh.column(a) - Mesh::kFirst), m_anyToCountDown(anyToCountDown)
    {
    }
    /// Counts down the corners of the cells not counted yet before cell endCell.
    void upTo(int endCell)
    {
        if (m_anyToCountDown)
            for (int b = m_counted; b < endCell; ++b)
                m_column[b].refresh = static_cast<std::uint8_t>(m_column[b].refresh - (m_column[b].refresh != 0));
        m_counted = endCell;
    }

private:
    MeshNode *m_column;
    bool m_anyToCountDown;
    int m_counted = 0;
};

/// One frame's drawing through one offset rule: a cell column at a time, its runs of drawn cells computed through
/// the kernels where they can be, otherwise cell by cell, each handed to the sink as soon as its points are
/// made, and the first corners counted down behind them.
template <typename OffsetRule>
class FrameDrawing {
public:
    /// What the frame is drawn with; vertexX and vertexY hold the position arguments of every pixel column and
    /// row, runPoints room for a cell column's points, used unless the sink keeps the frame.
    FrameDrawing(Mesh &mesh, const OffsetRule &rule, const HeightMap &heightMap, const ImagePlanes &planes,
                 bool forceRefresh, const CellKernels &kernels, const float *vertexX, const float *vertexY,
                 FramePoint *runPoints, FrameSink &sink)
        : m_mesh(mesh), m_rule(rule), m_heightMap(heightMap), m_channels(planes.packed.data()),
          m_forceRefresh(forceRefresh),
          // The shortcuts round in the default mode; should anything have changed it, or should the rule's range
          // reasoning not hold for this frame, every pixel takes the checked path.
          m_fast(defaultRoundingInForce() && rule.fastPathHolds()), m_kernels(kernels), m_vertexX(vertexX),
          m_vertexY(vertexY), m_sink(sink), m_keptFrame(sink.frameStorage()),
          m_runPoints(m_keptFrame ? m_keptFrame : runPoints)
    {
    }

    /// Draws the frame; returns the number of cells drawn.
    int draw()
    {
        int cells = 0;
        // A cell is tested before any of its corners is counted down: each corner is counted down at the cell it
        // is the first corner of, which is the last of the cells that share it. So the marks of a mesh column can
        // be read once, before the cell column on its left counts anything down, and serve the cell column on its
        // right too.
        ColumnMarks left = marksOf(m_mesh, 0);
        for (int a = 0; a < kDrawnCells; ++a) {
            const ColumnMarks right = marksOf(m_mesh, a + 1);
            cells += drawColumn(a, left, right);
            left = right;
        }
        return cells;
    }

private:
    /// Draws the cells of cell column a that the marks of mesh columns a (left) and a + 1 (right) ask for, and
    /// counts their first corners down; returns how many it drew.
    int drawColumn(int a, const ColumnMarks &left, const ColumnMarks &right)
    {
        const DrawnCells drawn = drawnCells(left, right, m_forceRefresh);
        ColumnCountDown countDown(m_mesh, a, left.anyToCountDown);
        int cells = 0;
        for (CellRun run = nextRun(drawn, 0); run.first < kDrawnCells; run = nextRun(drawn, run.end)) {
            cells += run.end - run.first;
            if (!drawRunAtOnce(a, run))
                drawCellByCell(a, run, countDown);
        }
        countDown.upTo(kDrawnCells);
        return cells;
    }

    /// The whole run through the kernels; false, with nothing handed on, when the fast path cannot draw this frame
    /// or a pixel fails its range test.
    bool drawRunAtOnce(int a, CellRun run)
    {
        if (!(m_fast && m_rule.fastCells(m_kernels, a, run.first, run.end, m_sources)))
            return false;
        // A sink that keeps the frame does no drawing between the runs, which leaves the picture in the caches.
        if (!m_keptFrame)
            prefetchColours(m_sources, run.first, run.end, m_channels);
        handOn(a, run.first, run.end);
        return true;
    }

    /// Each cell through the fast path or, where it fails, the checked one. The corners before a cell that takes
    /// the checked path are counted down first: should it raise an error, the marks are the ones that drawing cell
    /// by cell leaves. Until then they wait for the end of the column.
    void drawCellByCell(int a, CellRun run, ColumnCountDown &countDown)
    {
        for (int b = run.first; b < run.end; ++b) {
            if (!(m_fast && m_rule.fastCells(m_kernels, a, b, b + 1, m_sources))) {
                countDown.upTo(b);
                checkedCell(m_rule, m_heightMap, a, b, m_sources);
            }
            handOn(a, b, b + 1);
        }
    }

    /// Makes the points of cells firstCell..endCell-1 of cell column a, whose sources are filled, and hands them to
    /// the sink; in a kept frame the next run is made right after them.
    void handOn(int a, int firstCell, int endCell)
    {
        FramePoint *end = m_kernels.emitCells(m_sources, firstCell, endCell, m_channels, &m_vertexX[kCellPixels * a],
                                              m_vertexY, m_runPoints);
        m_sink.drawRun(a, firstCell, endCell, {m_runPoints, static_cast<std::size_t>(end - m_runPoints)});
        if (m_keptFrame)
            m_runPoints = end;
    }

    Mesh &m_mesh;
    const OffsetRule &m_rule;
    const HeightMap &m_heightMap;
    const PackedChannels *m_channels;
    bool m_forceRefresh;
    bool m_fast;
    const CellKernels &m_kernels;
    const float *m_vertexX;
    const float *m_vertexY;
    FrameSink &m_sink;
    FramePoint *m_keptFrame; // where the sink keeps the frame, or null
    FramePoint *m_runPoints; // where the next run is made

    CellColumnSources m_sources;
};

} // namespace

std::int16_t shadeForHeight(float height)
{
    return roundToInt16(static_cast<double>(height) * 90.0 / 100.0);
}

FrameRenderer::FrameRenderer(Variant variant, PixelPath path)
    : m_variant(variant), m_kernels(&cellKernelsFor(path)), m_runPoints(static_cast<std::size_t>(kDrawnCells) * kCellArea)
{
    for (int i = 0; i < kViewSide; ++i) {
        m_vertexX[i] = static_cast<float>(2.0 * i / kViewSide - 1.0);
        m_vertexY[i] = static_cast<float>(1.0 - 2.0 * i / kViewSide);
    }
}

std::int32_t FrameRenderer::drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                                     std::int16_t distortion, bool forceRefresh, FrameSink &sink)
{
    const auto drawWith = [&](const auto &rule) {
        FrameDrawing drawing(mesh, rule, heightMap, planes, forceRefresh, *m_kernels, m_vertexX.data(), m_vertexY.data(),
                             m_runPoints.data(), sink);
        return drawing.draw();
    };
    const int cells = drawFramed(sink, [&] {
        // The rule is chosen once per frame, so the pixel loop carries no per-pixel branch on the variant.
        if (m_variant == Variant::Lagoon) {
            m_refraction.prepare(distortion);
            return drawWith(RefractionRule{m_refraction, heightMap});
        }
        return drawWith(GradientRule{heightMap});
    });
    return cells * kCellArea;
}

} // namespace waves
