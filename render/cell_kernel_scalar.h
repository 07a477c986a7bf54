#pragma once

// The frame's pixel loops at width one, for every processor: render/cell_kernel_wide.inl over ScalarLanes. For the
// scalar kernels' table and the tests that check the loops pixel by pixel; nothing else needs it.
#include "render/cell_column_sources.h"
#include "render/frame_point.h"
#include "render/image_planes.h"
#include "render/lanes_scalar.h"
#include "render/pixel_offsets.h"
#include "sim/water_model.h"

#include <cstdint>

namespace waves::scalar_kernel {

using Lanes = ScalarLanes;
#define WAVES_LANES_TARGET
#include "render/cell_kernel_wide.inl"
#undef WAVES_LANES_TARGET

} // namespace waves::scalar_kernel
