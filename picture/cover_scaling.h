#pragma once

#include "render/image_planes.h"

#include <cstddef>
#include <cstdint>

namespace waves {

/// A picture's pixels in rows of 32-bit words 0xAARRGGBB, as Qt's 32-bit formats hold them; the alpha byte is
/// not read.
struct PixelRows {
    const std::uint32_t *first = nullptr; ///< the top-left pixel
    std::size_t stride = 0;               ///< words from the start of one row to the start of the next
    int width = 0;                        ///< pixels in a row, 1 or more
    int height = 0;                       ///< rows, 1 or more

    /// The word of pixel (x, y).
    std::uint32_t at(int x, int y) const { return first[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]; }
};

/// The picture laid on the view: a 400 x 400 picture pixel for pixel; any other size scaled, keeping its
/// proportions, just enough to cover the view, and cut to its middle (the cut starts on a whole pixel, the
/// lower one where the middle falls between two). Shrinking averages the pixels that each view pixel covers,
/// each in proportion to how much of it is covered; enlarging interpolates linearly between the two nearest
/// pixels on each axis. Nothing from outside the cut shows. All of it is integer arithmetic, so every machine gives the same colours.
PictureSurface coverView(const PixelRows &picture);

} // namespace waves
