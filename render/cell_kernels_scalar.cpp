/*
 * Puts the width-one loops into one static table, so the returned reference stays valid between
 * frames.
 */
#include "render/cell_kernel_scalar.h"
#include "render/cell_kernels.h"

namespace waves {

const CellKernels &scalarCellKernels()
{
    static const CellKernels kernels{ScalarLanes::kWidth, scalar_kernel::refractionCells, scalar_kernel::gradientCells,
                                     scalar_kernel::emitCells};
    return kernels;
}

} // namespace waves
