#pragma once

#include "render/frame_point.h"
#include "sim/grid_sizes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace waves {

/// A colour argument as the buffer stores it: clamped to 0..1, times 255, rounded to the nearest integer with
/// halves going up (127.5 gives 128).
std::uint8_t storedChannel(float value);

/// The pixel (column x, row y, both 0..399, row 0 at the top) that a point's position arguments name; false when
/// they name none of the view.
bool pixelOfPoint(const FramePoint &point, int &x, int &y);

/// The view as the window's buffer keeps it: 400 x 400 pixels, black until a point lands on them; every frame's
/// points overwrite the pixels they land on, in drawing order, and nothing else changes them.
class ViewRaster {
public:
    /// All black.
    ViewRaster();

    /// Stores each point's colour at its pixel; a point that names no pixel of the view changes nothing.
    void paint(std::span<const FramePoint> points);

    /// Red, green and blue bytes of every pixel, row after row from the top, kRowBytes to a row.
    const std::vector<std::uint8_t> &rgbRows() const { return m_rgb; }

    /// Bytes of one row in rgbRows().
    static constexpr int kRowBytes = kViewSide * 3;

private:
    std::vector<std::uint8_t> m_rgb;
};

} // namespace waves
