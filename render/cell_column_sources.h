#pragma once

#include "sim/grid_sizes.h"

#include <cstdint>

namespace waves {

/// Where one drawn pixel takes its colour from, and how much it is brightened.
struct PixelSource {
    std::int32_t index; ///< source x * kViewSide + source y
    std::int32_t shade; ///< added to each channel; within 16 bits
};

/// The sources of the drawn pixels of one cell column a: the pixel columns 5a..5a+4, each indexed by y.
/// A frame fills the rows of the cells it draws and emits their points from here.
struct CellColumnSources {
    PixelSource pixel[kCellPixels][kViewSide];
};

} // namespace waves
