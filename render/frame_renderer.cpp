#include "render/frame_renderer.h"

#include "sim/numeric.h"

#include <cmath>

namespace waves {

namespace {

/// Where each pixel of a cell takes its colour from, and its shade, in drawing order.
struct CellSources {
    std::int32_t index[kCellArea]; ///< source x * kViewSide + source y
    std::int16_t shade[kCellArea];
};

std::int16_t sourceCoordinate(int pixel, std::int16_t offset)
{
    const std::int16_t moved = wrap16(pixel + offset);
    // An offset that leaves the picture is dropped for that axis alone, never clamped to the edge.
    return (moved < 0 || moved > kViewLast) ? static_cast<std::int16_t>(pixel) : moved;
}

bool isFlagged(const Mesh &mesh, int a, int b)
{
    return mesh(a, b).refresh == 1 || mesh(a + 1, b).refresh == 1 || mesh(a, b + 1).refresh == 1 ||
           mesh(a + 1, b + 1).refresh == 1;
}

std::int32_t sourceIndex(int x, int y, PixelOffset offset)
{
    return static_cast<std::int32_t>(sourceCoordinate(x, offset.dx)) * kViewSide + sourceCoordinate(y, offset.dy);
}

/// Column x of the height map indexed by y.
const MeshNode *heightColumn(const HeightMap &heightMap, int x)
{
    return heightMap.column(x) - HeightMap::kFirst;
}

/// The fast path of one cell: every pixel's offset and shade with the default-mode rounding and no branch.
/// False when any pixel fails the range test; the caller then redoes the whole cell through the checked path,
/// which raises exactly the errors it always raised.
template <typename Offset>
bool fastCellWith(const HeightMap &heightMap, int a, int b, CellSources &sources, const Offset &offsetOf)
{
    std::uint64_t range = 0;
    std::uint64_t shadeRange = 0;
    int k = 0;
    for (int x = kCellPixels * a; x < kCellPixels * a + kCellPixels; ++x) {
        const MeshNode *left = heightColumn(heightMap, x - 1);
        const MeshNode *centre = heightColumn(heightMap, x);
        const MeshNode *right = heightColumn(heightMap, x + 1);
        const int firstY = kCellPixels * b;
        double up = centre[firstY - 1].height;
        double own = centre[firstY].height;
        for (int y = firstY; y < firstY + kCellPixels; ++y, ++k) {
            const double down = centre[y + 1].height;
            const FastOffset offset = offsetOf(PixelHeights{own, left[y].height, right[y].height, up, down});
            const FastShade shade = shadeFast(own);
            range |= offset.range;
            shadeRange |= shade.range;
            // An offset that leaves the picture is dropped for that axis alone. Unsigned sums: a failing pixel's
            // meaningless offset must not overflow.
            const auto sx = static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(offset.dx);
            const auto sy = static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(offset.dy);
            const std::uint32_t fromX = sx < kViewSide ? sx : static_cast<std::uint32_t>(x);
            const std::uint32_t fromY = sy < kViewSide ? sy : static_cast<std::uint32_t>(y);
            sources.index[k] = static_cast<std::int32_t>(fromX * kViewSide + fromY);
            sources.shade[k] = static_cast<std::int16_t>(shade.shade);
            up = own;
            own = down;
        }
    }
    return range < kFastRange && shadeRange < kFastShadeRange;
}

/// The points of one cell in drawing order, from its source positions and shades.
FramePoint *emitCell(const CellSources &sources, const std::int16_t *imgR, const std::int16_t *imgG,
                     const std::int16_t *imgB, const float *vertexX, const float *vertexY, FramePoint *out)
{
    for (int dx = 0; dx < kCellPixels; ++dx) {
        for (int dy = 0; dy < kCellPixels; ++dy) {
            const int k = dx * kCellPixels + dy;
            const std::int32_t source = sources.index[k];
            const std::int16_t shade = sources.shade[k];
            *out++ = makeFramePoint(wrap16(imgR[source] + shade), wrap16(imgG[source] + shade), wrap16(imgB[source] + shade),
                                    vertexX[dx], vertexY[dy]);
        }
    }
    return out;
}

/// The refraction rule through the prepared table.
struct RefractionRule {
    const RefractionTable &table;
    const HeightMap &heightMap;

    bool fastCell(int a, int b, CellSources &sources) const
    {
        const double *factors = table.factors();
        return fastCellWith(heightMap, a, b, sources, [factors](const PixelHeights &h) { return refractionOffsetFast(factors, h); });
    }
    PixelOffset checked(int x, int y) const { return refractionOffset(heightMap, table, x, y); }
};

/// Half the forward differences.
struct GradientRule {
    const HeightMap &heightMap;

    bool fastCell(int a, int b, CellSources &sources) const
    {
        return fastCellWith(heightMap, a, b, sources, [](const PixelHeights &h) { return gradientOffsetFast(h); });
    }
    PixelOffset checked(int x, int y) const { return gradientOffset(heightMap, x, y); }
};

/// One cell through the checked conversions, pixel by pixel in drawing order.
template <typename OffsetRule>
void checkedCell(const OffsetRule &rule, const HeightMap &heightMap, int a, int b, CellSources &sources)
{
    int k = 0;
    for (int x = kCellPixels * a; x < kCellPixels * a + kCellPixels; ++x)
        for (int y = kCellPixels * b; y < kCellPixels * b + kCellPixels; ++y, ++k) {
            sources.index[k] = sourceIndex(x, y, rule.checked(x, y));
            sources.shade[k] = shadeForHeight(heightMap(x, y).height);
        }
}

} // namespace

std::int16_t shadeForHeight(float height)
{
    return roundToInt16(static_cast<double>(height) * 90.0 / 100.0);
}

FrameRenderer::FrameRenderer(Variant variant) : m_variant(variant), m_points(kMaxFramePoints)
{
    for (int i = 0; i < kViewSide; ++i) {
        m_vertexX[i] = static_cast<float>(2.0 * i / kViewSide - 1.0);
        m_vertexY[i] = static_cast<float>(1.0 - 2.0 * i / kViewSide);
    }
}

std::int32_t FrameRenderer::drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                                     std::int16_t distortion, bool forceRefresh)
{
    // The rule is chosen once per frame, so the pixel loop carries no per-pixel branch on the variant.
    if (m_variant == Variant::Lagoon) {
        m_refraction.prepare(distortion);
        return drawCells(mesh, heightMap, planes, forceRefresh, RefractionRule{m_refraction, heightMap});
    }
    return drawCells(mesh, heightMap, planes, forceRefresh, GradientRule{heightMap});
}

template <typename OffsetRule>
std::int32_t FrameRenderer::drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                                      bool forceRefresh, const OffsetRule &rule)
{
    m_pointCount = 0;
    // The shortcuts round in the default mode; should anything have changed it, every pixel takes the checked path.
    const bool fast = defaultRoundingInForce();
    const std::int16_t *imgR = planes.imgR.column(0);
    const std::int16_t *imgG = planes.imgG.column(0);
    const std::int16_t *imgB = planes.imgB.column(0);
    FramePoint *out = m_points.data();
    std::int32_t cells = 0;
    CellSources sources;
    for (int a = 0; a < kDrawnCells; ++a) {
        for (int b = 0; b < kDrawnCells; ++b) {
            if (forceRefresh || isFlagged(mesh, a, b)) {
                ++cells;
                if (!(fast && rule.fastCell(a, b, sources)))
                    checkedCell(rule, heightMap, a, b, sources);
                out = emitCell(sources, imgR, imgG, imgB, &m_vertexX[kCellPixels * a], &m_vertexY[kCellPixels * b], out);
            }
            // Only the first corner is counted down: cell (a, b) is the last of the four cells sharing it.
            MeshNode &corner = mesh(a, b);
            if (corner.refresh > 0)
                --corner.refresh;
        }
    }
    m_pointCount = static_cast<std::size_t>(out - m_points.data());
    return cells * kCellArea;
}

} // namespace waves
