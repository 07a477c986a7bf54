#pragma once

#include "sim/numeric.h"

#include <cstdint>
#include <cstdlib>

namespace waves {

/// Visits the pixels of the segment (x1, y1)-(x2, y2), one per step along the major axis, always towards
/// larger major coordinates. The minor coordinate is accumulated in 32-bit floats, never recomputed: its
/// rounding drift decides which pixels a stroke touches, so the far end can come out one short.
template <typename Visit>
void walkLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, Visit &&visit)
{
    const std::int16_t dx = wrap16(x2 - x1);
    const std::int16_t dy = wrap16(y2 - y1);
    const bool steep = std::abs(int{dx}) < std::abs(int{dy}); // diagonals are not steep
    const std::int16_t a1 = steep ? y1 : x1;
    const std::int16_t b1 = steep ? x1 : y1;
    const std::int16_t a2 = steep ? y2 : x2;
    const std::int16_t b2 = steep ? x2 : y2;
    const float slope =
        a1 == a2 ? 0.0f : static_cast<float>(static_cast<double>(wrap16(b2 - b1)) / static_cast<double>(wrap16(a2 - a1)));

    const bool backwards = a2 < a1;
    const int first = backwards ? a2 : a1;
    const int last = backwards ? a1 : a2;
    float minor = backwards ? b2 : b1;
    for (int major = first; major <= last; ++major) {
        const std::int16_t across = floorToInt16(minor);
        const auto along = static_cast<std::int16_t>(major);
        if (steep)
            visit(across, along);
        else
            visit(along, across);
        minor += slope;
    }
}

} // namespace waves
