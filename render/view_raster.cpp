#include "render/view_raster.h"

#include <cmath>

namespace waves {

namespace {

// The nearest integer to a grid coordinate: the frame's vertices lie within a few units in the last place of
// whole pixel corners.
bool nearestPixel(double coordinate, int &pixel)
{
    const double rounded = std::floor(coordinate + 0.5);
    if (!(rounded >= 0.0 && rounded <= kViewLast)) // NaN fails here too
        return false;
    pixel = static_cast<int>(rounded);
    return true;
}

} // namespace

std::uint8_t storedChannel(float value)
{
    const double clamped = value > 1.0f ? 1.0 : value > 0.0f ? static_cast<double>(value) : 0.0; // NaN gives 0
    // Exact for every colour argument the renderer gives: a multiple of 1/256 times 255 is a multiple of
    // 1/256 below 256, so a half is seen as a half.
    return static_cast<std::uint8_t>(std::floor(clamped * 255.0 + 0.5));
}

bool pixelOfPoint(const FramePoint &point, int &x, int &y)
{
    // The inverse of the vertex mapping 2x/400 - 1, 1 - 2y/400.
    constexpr double kHalfSide = kViewSide / 2.0;
    return nearestPixel((static_cast<double>(point.x) + 1.0) * kHalfSide, x) &&
           nearestPixel((1.0 - static_cast<double>(point.y)) * kHalfSide, y);
}

ViewRaster::ViewRaster() : m_rgb(static_cast<std::size_t>(kRowBytes) * kViewSide, 0) {}

void ViewRaster::paint(std::span<const FramePoint> points)
{
    for (const FramePoint &point : points) {
        int x = 0, y = 0;
        if (!pixelOfPoint(point, x, y))
            continue;
        std::uint8_t *rgb = &m_rgb[static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x) * 3];
        rgb[0] = storedChannel(point.red);
        rgb[1] = storedChannel(point.green);
        rgb[2] = storedChannel(point.blue);
    }
}

} // namespace waves
