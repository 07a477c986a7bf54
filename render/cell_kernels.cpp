/*
 * Turns a path into a kernel table; the Scalar path never asks about AVX2.
 */
#include "render/cell_kernels.h"

namespace waves {

const CellKernels &cellKernelsFor(PixelPath path)
{
    const CellKernels *vector = path == PixelPath::Fastest ? avx2CellKernels() : nullptr;
    return vector ? *vector : scalarCellKernels();
}

} // namespace waves
