#pragma once

#include "render/cell_column_sources.h"
#include "render/image_planes.h"
#include "sim/water_model.h"

#include <cstdint>

namespace waves {

struct FramePoint;

/// The pixel loops of a frame at one width: render/cell_kernel_wide.inl over the lane type of that width. Every
/// width gives exactly the points of the step-by-step rule: the same double arithmetic in the same order, rounded
/// half to even through the default rounding mode.
struct CellKernels {
    /// Pixels computed side by side: 1 for the scalar kernels.
    int width;
    /// Fills the refraction sources of the cells firstCell..endCell-1 of cell column a through bounded table
    /// factors. False when a pixel fails the fast range tests; the sources are then meaningless.
    bool (*refractionCells)(const HeightMap &heightMap, const double *factors, int a, int firstCell, int endCell,
                            CellColumnSources &sources);
    /// Fills the gradient sources of the cells firstCell..endCell-1 of cell column a; false as above.
    bool (*gradientCells)(const HeightMap &heightMap, int a, int firstCell, int endCell, CellColumnSources &sources);
    /// Writes the points of the cells firstCell..endCell-1 of the cell column whose sources are given, in drawing
    /// order; vertexX holds the x of its five pixel columns, vertexY the y of every row. Returns the end.
    FramePoint *(*emitCells)(const CellColumnSources &sources, int firstCell, int endCell, const PackedChannels *colours,
                             const float *vertexX, const float *vertexY, FramePoint *out);
};

/// Which code computes a frame's pixels. Both give the same points, bit for bit, and the same errors.
enum class PixelPath {
    Fastest, ///< the AVX2 kernels where the processor has them, otherwise Scalar
    Scalar,  ///< the same kernels at width one, the fallback
};

/// The kernels at width one, for every processor.
const CellKernels &scalarCellKernels();

/// The AVX2 kernels at width four, or null when the processor or the build target lacks them. The processor is asked
/// once. What they buy: frame_bench's BM_StreamedForcedFrame* against BM_StreamedForcedFrame*Scalar, in
/// bench/results.md.
const CellKernels *avx2CellKernels();

/// The widest kernels of the path that the processor runs: the AVX2 ones on the fastest path where it has them, the
/// scalar ones otherwise.
const CellKernels &cellKernelsFor(PixelPath path);

} // namespace waves
