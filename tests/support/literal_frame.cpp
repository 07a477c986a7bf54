/*
 * Computes a frame straight from the height map and image planes, in 79 x 79 cells of 5 x 5
 * pixels. The marks on a cell's corner nodes decide whether it is drawn; each pixel then takes a
 * displaced picture colour plus a shade. Drawing also counts down the marks in the caller's mesh,
 * so a repeated call may draw fewer cells.
 */
#include "tests/support/literal_frame.h"

#include "render/pixel_offsets.h"
#include "sim/numeric.h"

#include <array>

namespace waves {

namespace {

// The frame cell by cell; returns the number of cells drawn.
int drawFrameLiterally(Variant variant, Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                       std::int16_t distortion, bool forceRefresh, FrameSink &sink)
{
    std::array<FramePoint, kCellArea> points;
    int cells = 0;
    for (std::int16_t a = 0; a <= 78; ++a) {
        for (std::int16_t b = 0; b <= 78; ++b) {
            // Only a mark of exactly 1 draws: a node marked 2 waits this frame, drops to 1 and
            // draws in the next.
            const bool drawn = forceRefresh || mesh(a, b).refresh == 1 || mesh(a + 1, b).refresh == 1 ||
                               mesh(a, b + 1).refresh == 1 || mesh(a + 1, b + 1).refresh == 1;
            if (drawn) {
                FramePoint *point = points.data();
                for (std::int16_t x = static_cast<std::int16_t>(5 * a); x <= 5 * a + 4; ++x) {
                    for (std::int16_t y = static_cast<std::int16_t>(5 * b); y <= 5 * b + 4; ++y) {
                        std::int16_t dx = 0;
                        std::int16_t dy = 0;
                        if (variant == Variant::Lagoon) {
                            getDxDy(heightMap, distortion, x, y, dx, dy);
                        } else {
                            // Half the rise to the next pixel: heights 10 and 16 give a shift of
                            // 3.
                            const double h = heightMap(x, y).height;
                            dx = roundToInt16((static_cast<double>(heightMap(x + 1, y).height) - h) / 2.0);
                            dy = roundToInt16((static_cast<double>(heightMap(x, y + 1).height) - h) / 2.0);
                        }
                        const std::int16_t shade = roundToInt16(static_cast<double>(heightMap(x, y).height) * 90.0 / 100.0);
                        std::int16_t sx = wrap16(x + dx);
                        std::int16_t sy = wrap16(y + dy);
                        // Each axis falls back by itself: x = 390 shifted by 15 gives 405, so
                        // column 390 is read while sy keeps its shift.
                        if (sx < 0 || sx > 399)
                            sx = x;
                        if (sy < 0 || sy > 399)
                            sy = y;
                        // Sums aren't clamped here: 250 with a shade of 45 goes on as 295 / 256,
                        // above 1.
                        const std::int16_t r = wrap16(planes.imgR(sx, sy) + shade);
                        const std::int16_t g = wrap16(planes.imgG(sx, sy) + shade);
                        const std::int16_t bl = wrap16(planes.imgB(sx, sy) + shade);
                        *point++ = {static_cast<float>(r / 256.0), static_cast<float>(g / 256.0),
                                    static_cast<float>(bl / 256.0), static_cast<float>(2.0 * x / 400.0 - 1.0),
                                    static_cast<float>(1.0 - 2.0 * y / 400.0)};
                    }
                }
                sink.drawRun(a, b, b + 1, points);
                ++cells;
            }
            // Of the cells sharing this node, this one is visited last, so all of them test the
            // mark before it drops. Counting down earlier would leave neighbours undrawn.
            if (mesh(a, b).refresh > 0)
                --mesh(a, b).refresh;
        }
    }
    return cells;
}

} // namespace

void drawLiteralFrame(Variant variant, Mesh &mesh, const HeightMap &heightMap, const ImagePlanes &planes,
                      std::int16_t distortion, bool forceRefresh, FrameSink &sink)
{
    drawFramed(sink, [&] { return drawFrameLiterally(variant, mesh, heightMap, planes, distortion, forceRefresh, sink); });
}

} // namespace waves
