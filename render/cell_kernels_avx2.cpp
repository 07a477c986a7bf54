// The frame's pixel loops for processors with AVX2: render/cell_kernel_wide.inl over Avx2Lanes. Only the functions
// marked WAVES_AVX2 are compiled for it; the file as a whole, and every inline function it shares with the others,
// keeps the build's default target, so nothing here can run on a processor without AVX2 unless avx2CellKernels()
// found it.
#include "render/cell_kernels.h"

#if defined(__x86_64__)

#include "render/cell_column_sources.h"
#include "render/frame_point.h"
#include "render/image_planes.h"
#include "render/lanes_avx2.h"
#include "render/pixel_offsets.h"
#include "sim/water_model.h"

#include <cstdint>

namespace waves {

namespace {

using Lanes = Avx2Lanes;
#define WAVES_LANES_TARGET WAVES_AVX2
#include "render/cell_kernel_wide.inl"
#undef WAVES_LANES_TARGET

const CellKernels kAvx2Kernels{Avx2Lanes::kWidth, refractionCells, gradientCells, emitCells};

} // namespace

const CellKernels *avx2CellKernels()
{
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return supported ? &kAvx2Kernels : nullptr;
}

} // namespace waves

#else

namespace waves {

const CellKernels *avx2CellKernels()
{
    return nullptr;
}

} // namespace waves

#endif
