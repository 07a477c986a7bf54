/*
 * Samples two crossing lines of the height map and sends each height to the sink as one pixel.
 */
#include "render/graphs.h"

#include "render/image_planes.h"
#include "sim/numeric.h"

namespace waves {

std::int32_t graphPosition(float height)
{
    // Not clamped: height 120 gives 55, outside the box, which the sink clips.
    return roundToInt32(static_cast<double>(height) * 25.0 / 100.0 + 25.0);
}

void drawgraph(const HeightMap &heightMap, std::int16_t curX, std::int16_t curY, GraphPixelSink &sink)
{
    sink.clearGraphs();
    for (int i = 0; i < kViewSide; ++i)
        sink.setRowPixel(i, graphPosition(heightMap(i, curY).height));
    // Axes swap here: height runs along x.
    for (int i = 0; i < kViewSide; ++i)
        sink.setColumnPixel(graphPosition(heightMap(curX, i).height), i);
}

} // namespace waves
