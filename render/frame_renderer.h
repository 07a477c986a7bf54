#pragma once

#include "render/image_planes.h"
#include "render/pixel_offsets.h"
#include "render/variant.h"
#include "sim/water_model.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace waves {

/// One drawn pixel: the colour arguments, then the position arguments, exactly as handed to OpenGL.
struct FramePoint {
    float red;
    float green;
    float blue;
    float x; ///< normalised device x, -1 at the left edge
    float y; ///< normalised device y, +1 at the top edge
};

/// Most points a frame can draw: every visited cell.
inline constexpr int kMaxFramePoints = kDrawnCells * kDrawnCells * kCellArea;

struct CellKernels;

/// Takes a frame's points while the renderer computes them, a run of cells of one cell column at a time, in
/// drawing order: the points are handed on while they are fresh in the cache instead of being kept for the frame.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    /// The points of the cells (a, firstCell..endCell-1), 25 a cell, firstCell < endCell: point i of a cell (a, b)
    /// lies on pixel (5a + i / 5, 5b + i % 5). The span is valid during the call only.
    virtual void drawCells(int a, int firstCell, int endCell, std::span<const FramePoint> points) = 0;
};

/// Which code computes a frame's pixels. Both give the same points, bit for bit, and the same errors.
enum class PixelPath {
    Fastest, ///< the vector kernels where the processor has them, otherwise Scalar
    Scalar,  ///< one pixel after another, the fallback
};

/// Draws the 5 x 5 pixel cells that have a flagged corner as refracted, shaded points,
/// counting each cell's first corner down as it goes.
class FrameRenderer {
public:
    /// A renderer with the offset rule of the variant, computing through the given pixel path; no frame drawn yet.
    explicit FrameRenderer(Variant variant, PixelPath path = PixelPath::Fastest);

    /// One frame: every cell when forceRefresh is true, otherwise the flagged ones. Returns the number of pixels
    /// drawn, 25 for each cell. Without a sink the points replace those of the previous frame in points(); with
    /// one they are handed to it as they are computed instead of kept, and points() is empty after it: should a
    /// conversion fail, the cells before it have gone to the sink.
    std::int32_t drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, std::int16_t distortion,
                          bool forceRefresh, FrameSink *sink = nullptr);

    /// The points of the last frame, in drawing order; none before the first frame.
    std::span<const FramePoint> points() const { return {m_points.data(), m_pointCount}; }
    /// True when the vector kernels compute the frames.
    bool usesVectorKernels() const { return m_kernels != nullptr; }

private:
    template <typename OffsetRule>
    std::int32_t drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, bool forceRefresh,
                   const OffsetRule &rule, FrameSink *sink);

    Variant m_variant;
    const CellKernels *m_kernels; // null on the scalar path
    RefractionTable m_refraction;
    std::array<float, kViewSide> m_vertexX{};
    std::array<float, kViewSide> m_vertexY{};
    std::vector<FramePoint> m_points;
    std::size_t m_pointCount = 0;
    /// The points of one cell column on their way to a sink.
    std::vector<FramePoint> m_columnPoints;
};

/// Brightening of a pixel by its height: height x 90 / 100, rounded, -90..90 on the mesh's range.
std::int16_t shadeForHeight(float height);

/// The point of pixel (x, y) whose source channels and shade are given.
inline FramePoint makeFramePoint(std::int16_t red, std::int16_t green, std::int16_t blue, float vertexX, float vertexY)
{
    // Divided by 256, not 255: full white with no shade stays just below 1. Every 16-bit value over 256 is
    // exact in a float, so scaling the float by 2^-8 gives the very quotient of the division.
    constexpr float kScale = 1.0f / 256.0f;
    return {static_cast<float>(red) * kScale, static_cast<float>(green) * kScale, static_cast<float>(blue) * kScale, vertexX,
            vertexY};
}

} // namespace waves
