#pragma once

#include "sim/grid_sizes.h"

#include <cstdint>

namespace waves {

/// One drawn pixel: the colour arguments, then the position arguments, exactly as handed to OpenGL.
struct FramePoint {
    float red;
    float green;
    float blue;
    float x; ///< normalised device x, -1 at the left edge
    float y; ///< normalised device y, +1 at the top edge
};

/// Most points a frame can draw: every visited cell.
inline constexpr int kMaxFramePoints = kDrawnCells * kDrawnCells * kCellArea;

/// The point drawn in the given channel values, shade added, at the given position arguments.
inline FramePoint makeFramePoint(std::int16_t red, std::int16_t green, std::int16_t blue, float vertexX, float vertexY)
{
    // Divided by 256, not 255: full white with no shade stays just below 1. Every 16-bit value over 256 is
    // exact in a float, so scaling the float by 2^-8 gives the very quotient of the division.
    constexpr float kScale = 1.0f / 256.0f;
    return {static_cast<float>(red) * kScale, static_cast<float>(green) * kScale, static_cast<float>(blue) * kScale, vertexX,
            vertexY};
}

} // namespace waves
