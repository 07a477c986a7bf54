#include "frame_renderer.h"

#include "numeric.h"

namespace waves {

namespace {

constexpr int kCellPixels = 5;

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

} // namespace

std::int16_t shadeForHeight(float height)
{
    return roundToInt16(static_cast<double>(height) * 90.0 / 100.0);
}

FramePoint makeFramePoint(std::int16_t red, std::int16_t green, std::int16_t blue, float vertexX, float vertexY)
{
    // Divided by 256, not 255: full white with no shade stays just below 1.
    return {static_cast<float>(red / 256.0), static_cast<float>(green / 256.0), static_cast<float>(blue / 256.0), vertexX,
            vertexY};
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
        drawCells(mesh, heightMap, planes, forceRefresh,
                  [this, &heightMap](int x, int y) { return refractionOffset(heightMap, m_refraction, x, y); });
    } else {
        drawCells(mesh, heightMap, planes, forceRefresh, [&heightMap](int x, int y) { return gradientOffset(heightMap, x, y); });
    }
}

template <typename OffsetRule>
void FrameRenderer::drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, bool forceRefresh,
                              const OffsetRule &offsetOf)
{
    m_pointCount = 0;
    m_hasDrawn = true;
    std::int32_t cells = 0;
    for (int a = 0; a < kDrawnCells; ++a) {
        for (int b = 0; b < kDrawnCells; ++b) {
            if (forceRefresh || isFlagged(mesh, a, b)) {
                ++cells;
                for (int x = kCellPixels * a; x < kCellPixels * a + kCellPixels; ++x) {
                    for (int y = kCellPixels * b; y < kCellPixels * b + kCellPixels; ++y) {
                        const PixelOffset offset = offsetOf(x, y);
                        const std::int16_t shade = shadeForHeight(heightMap(x, y).height);
                        const std::int16_t sx = sourceCoordinate(x, offset.dx);
                        const std::int16_t sy = sourceCoordinate(y, offset.dy);
                        m_points[m_pointCount++] =
                            makeFramePoint(wrap16(planes.imgR(sx, sy) + shade), wrap16(planes.imgG(sx, sy) + shade),
                                           wrap16(planes.imgB(sx, sy) + shade), m_vertexX[x], m_vertexY[y]);
                    }
                }
            }
            // Only the first corner is counted down: cell (a, b) is the last of the four cells sharing it.
            MeshNode &corner = mesh(a, b);
            if (corner.refresh > 0)
                --corner.refresh;
        }
    }
    m_label3 = std::to_string(cells * 25);
}

} // namespace waves
