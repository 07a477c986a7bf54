#pragma once

#include "sim/water_model.h"

#include <cstdint>

namespace waves {

/// Receives the two cross-section plots: both boxes cleared, then one black pixel per sample.
class GraphPixelSink {
public:
    virtual ~GraphPixelSink() = default;
    /// Clears the row graph's box, then the column graph's.
    virtual void clearGraphs() = 0;
    /// A pixel of the row graph (399 x 50 box); positions outside the box are clipped by the sink.
    virtual void setRowPixel(int x, int y) = 0;
    /// A pixel of the column graph (50 x 399 box); positions outside the box are clipped by the sink.
    virtual void setColumnPixel(int x, int y) = 0;
};

/// Plotted position of a height: height x 25 / 100 + 25, rounded; 0 for -100, 25 for rest, 50 for +100.
std::int32_t graphPosition(float height);

/// Plots row curY and column curX of the height map, 400 samples each.
void drawgraph(const HeightMap &heightMap, std::int16_t curX, std::int16_t curY, GraphPixelSink &sink);

} // namespace waves
