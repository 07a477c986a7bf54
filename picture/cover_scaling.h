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

/// The picture laid whole on the view: scaled, keeping its proportions, so that its longer side takes the view's
/// 400 pixels and its shorter side the nearest whole number of them (halves up), centred (the lower position where
/// the middle falls between two pixels), black around; the same averaging and interpolation as coverView.
PictureSurface wholeInView(const PixelRows &picture);

/// How a picture that is not 400 x 400 is laid on the view.
enum class PictureFit {
    Cover, ///< scaled to cover the view and cut to its middle (coverView): the start
    Whole, ///< scaled to fit inside it, black around (wholeInView)
};

/// The picture laid on the view as fit says.
PictureSurface fitView(const PixelRows &picture, PictureFit fit);

} // namespace waves
