#pragma once

#include "render/view_raster.h"

#include <cstddef>
#include <cstdint>

namespace waves {

/// One pixel of the view as the window's buffer stores it, 8 bits a channel.
struct ViewPixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const ViewPixel &) const = default;
};

/// The pixel of the view at column x, row y, both 0..399.
inline ViewPixel viewPixel(const ViewRaster &view, int x, int y)
{
    const std::uint8_t *rgb = &view.rgbRows()[static_cast<std::size_t>(y) * ViewRaster::kRowBytes + static_cast<std::size_t>(x) * 3];
    return {rgb[0], rgb[1], rgb[2]};
}

} // namespace waves
