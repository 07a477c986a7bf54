#pragma once

#include "render/cell_kernels.h"
#include "render/frame_sink.h"
#include "render/image_planes.h"
#include "render/pixel_offsets.h"
#include "render/variant.h"
#include "sim/water_model.h"

#include <array>
#include <cstdint>
#include <vector>

namespace waves {

/// Draws the 5 x 5 pixel cells that have a flagged corner as refracted, shaded points,
/// counting each cell's first corner down as it goes.
class FrameRenderer {
public:
    /// A renderer with the offset rule of the variant, computing through the given pixel path; no frame drawn yet.
    explicit FrameRenderer(Variant variant, PixelPath path = PixelPath::Fastest);

    /// One frame: every cell when forceRefresh is true, otherwise the flagged ones, handed to the sink run by run as
    /// it is computed. Returns the number of pixels drawn, 25 for each cell. Should a conversion fail, the cells
    /// before it have gone to the sink, the marks are those that drawing cell by cell leaves, and the sink's frame
    /// is ended before the error goes on.
    std::int32_t drawMesh(Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes, std::int16_t distortion,
                          bool forceRefresh, FrameSink &sink);

private:
    Variant m_variant;
    const CellKernels *m_kernels; // the path's widest kernels that the processor runs
    RefractionTable m_refraction;
    std::array<float, kViewSide> m_vertexX{};
    std::array<float, kViewSide> m_vertexY{};
    /// The points of one run of cells on their way to the sink: at most a whole cell column.
    std::vector<FramePoint> m_runPoints;
};

/// Brightening of a pixel by its height: height x 90 / 100, rounded, -90..90 on the mesh's range.
std::int16_t shadeForHeight(float height);

} // namespace waves
