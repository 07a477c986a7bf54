#include "frame_renderer.h"

#include "numeric.h"

#include <cmath>

namespace waves {

namespace {

constexpr int kCellPixels = 5;

/// Where each pixel of a cell takes its colour from, and its shade, in drawing order.
struct CellSources {
    std::int32_t index[kCellPixels * kCellPixels]; ///< source x * 400 + source y
    std::int16_t shade[kCellPixels * kCellPixels];
};

std::int16_t sourceCoordinate(int pixel, std::int16_t offset)
{
    const std::int16_t moved = wrap16(pixel + offset);
    // An offset that leaves the picture is dropped for that axis alone, never clamped to the edge.
    return (moved < 0 || moved > kViewSide - 1) ? static_cast<std::int16_t>(pixel) : moved;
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

/// The fast path of one cell: every pixel's offset and shade with the default-mode rounding, the checks of the
/// checked path reduced to one range test per pixel. False as soon as a pixel fails it; the caller then redoes
/// the whole cell through the checked path, which raises exactly the errors it always raised.
template <typename Offset>
bool fastCellWith(const HeightMap &heightMap, int a, int b, CellSources &sources, const Offset &offsetOf)
{
    int k = 0;
    for (int x = kCellPixels * a; x < kCellPixels * a + kCellPixels; ++x) {
        const MeshNode *left = heightColumn(heightMap, x - 1);
        const MeshNode *centre = heightColumn(heightMap, x);
        const MeshNode *right = heightColumn(heightMap, x + 1);
        for (int y = kCellPixels * b; y < kCellPixels * b + kCellPixels; ++y, ++k) {
            const PixelHeights h{centre[y].height, left[y].height, right[y].height, centre[y - 1].height, centre[y + 1].height};
            PixelOffset offset;
            if (!(std::fabs(h.centre) <= kFastHeightLimit) || !offsetOf(h, offset))
                return false;
            sources.index[k] = sourceIndex(x, y, offset);
            sources.shade[k] = static_cast<std::int16_t>(roundInDefaultMode(static_cast<double>(h.centre) * 90.0 / 100.0));
        }
    }
    return true;
}

/// The refraction rule through the prepared table.
struct RefractionRule {
    const RefractionTable &table;
    const HeightMap &heightMap;

    bool fastCell(int a, int b, CellSources &sources) const
    {
        const double *factors = table.centre();
        return fastCellWith(heightMap, a, b, sources,
                            [factors](const PixelHeights &h, PixelOffset &offset) { return refractionOffsetFast(factors, h, offset); });
    }
    PixelOffset checked(int x, int y) const { return refractionOffset(heightMap, table, x, y); }
};

/// Half the forward differences.
struct GradientRule {
    const HeightMap &heightMap;

    bool fastCell(int a, int b, CellSources &sources) const
    {
        return fastCellWith(heightMap, a, b, sources, [](const PixelHeights &h, PixelOffset &offset) { return gradientOffsetFast(h, offset); });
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
        m_vertexX[i] = static_cast<float>(2.0 * i / 400.0 - 1.0);
        m_vertexY[i] = static_cast<float>(1.0 - 2.0 * i / 400.0);
    }
}

void FrameRenderer::drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, std::int16_t distortion,
                             bool forceRefresh)
{
    // The rule is chosen once per frame, so the pixel loop carries no per-pixel branch on the variant.
    if (m_variant == Variant::Lagoon) {
        m_refraction.prepare(distortion);
        drawCells(mesh, heightMap, planes, forceRefresh, RefractionRule{m_refraction, heightMap});
    } else {
        drawCells(mesh, heightMap, planes, forceRefresh, GradientRule{heightMap});
    }
}

template <typename OffsetRule>
void FrameRenderer::drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, bool forceRefresh,
                              const OffsetRule &rule)
{
    m_pointCount = 0;
    m_hasDrawn = true;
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
                int k = 0;
                for (int x = kCellPixels * a; x < kCellPixels * a + kCellPixels; ++x) {
                    const float vertexX = m_vertexX[x];
                    for (int y = kCellPixels * b; y < kCellPixels * b + kCellPixels; ++y, ++k) {
                        const std::int32_t source = sources.index[k];
                        const std::int16_t shade = sources.shade[k];
                        *out++ = makeFramePoint(wrap16(imgR[source] + shade), wrap16(imgG[source] + shade),
                                                wrap16(imgB[source] + shade), vertexX, m_vertexY[y]);
                    }
                }
            }
            // Only the first corner is counted down: cell (a, b) is the last of the four cells sharing it.
            MeshNode &corner = mesh(a, b);
            if (corner.refresh > 0)
                --corner.refresh;
        }
    }
    m_pointCount = static_cast<std::size_t>(out - m_points.data());
    m_label3 = std::to_string(cells * 25);
}

} // namespace waves
