#pragma once

#include "render/frame_point.h"
#include "render/image_planes.h"
#include "render/pixel_offsets.h"
#include "render/variant.h"
#include "sim/water_model.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace waves {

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
    Fastest, ///< the AVX2 kernels where the processor has them, otherwise Scalar
    Scalar,  ///< the same kernels at width one, the fallback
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
    /// True when kernels wider than one pixel compute the frames.
    bool usesVectorKernels() const;

private:
    template <typename OffsetRule>
    std::int32_t drawCells(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, bool forceRefresh,
                   const OffsetRule &rule, FrameSink *sink);

    Variant m_variant;
    const CellKernels *m_kernels; // the path's widest kernels that the processor runs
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

} // namespace waves
