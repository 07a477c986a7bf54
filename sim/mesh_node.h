#pragma once

#include <cstdint>

namespace waves {

/// One node of the water mesh, or one pixel cell of the height map.
struct MeshNode {
    float height = 0.0f;      ///< surface height; 0 is rest, dents are negative; kept within -100..100 by moveNode
    float velocity = 0.0f;    ///< height added to the node by the next simulation step
    std::int16_t wall = 0;    ///< fixed node: 0 false, -1 true
    /// Redraw mark, 0 or 1: moveNode sets it from the displacement it is asked for, 1 above 1 in magnitude and 0
    /// otherwise, so a later small move clears an earlier mark; the frame counts it down.
    std::uint8_t refresh = 0;
};

/// The stored 16-bit boolean values.
inline constexpr std::int16_t kTrue16 = -1;
inline constexpr std::int16_t kFalse16 = 0;

} // namespace waves
