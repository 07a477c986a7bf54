/*
 * Turns pointer input and rain, given in view pixels, into dents or walls in the mesh. Presses,
 * strokes and raindrops all end in disturb, which checks the wall mode, so rain builds walls too
 * while that mode is on.
 */
#include "sim/water_model.h"

#include "sim/line_walk.h"
#include "sim/numeric.h"
#include "sim/random_source.h"


namespace waves {

void WaterModel::disturb(std::int16_t x, std::int16_t y)
{
    // The nearest node, five pixels apart: pixel 12 gives 2.4 and node 2, pixel 13 gives 2.6 and
    // node 3.
    const std::int16_t c = roundToInt16(static_cast<double>(x) * 0.2);
    const std::int16_t r = roundToInt16(static_cast<double>(y) * 0.2);
    // Node 0 is refused: pixel 2 rounds to it and builds nothing, pixel 3 gives node 1.
    if (m_wallMode != kFalse16) {
        // Only nodes that exist can become walls: far positions would lie past the end of the mesh.
        if (c > 0 && c < kViewLast && r > 0 && r < kViewLast && c <= Mesh::kLast && r <= Mesh::kLast)
            m_mesh(c, r).wall = kTrue16;
        return;
    }
    moveNode(c, r, -100.0f);
    moveNode(wrap16(c + 1), r, -80.0f);
    moveNode(c, wrap16(r + 1), -80.0f);
    moveNode(wrap16(c - 1), r, -80.0f);
    moveNode(c, wrap16(r - 1), -80.0f);
    moveNode(wrap16(c - 1), wrap16(r - 1), -60.0f);
    moveNode(wrap16(c - 1), wrap16(r + 1), -60.0f);
    moveNode(wrap16(c + 1), wrap16(r - 1), -60.0f);
    moveNode(wrap16(c + 1), wrap16(r + 1), -60.0f);
}

void WaterModel::drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    // Nodes are hit once per pixel: a stroke from (10, 10) to (19, 10) disturbs node (3, 2) five
    // times, for x 13 to 17.
    walkLine(x1, y1, x2, y2, [this](std::int16_t x, std::int16_t y) { disturb(x, y); });
}

void WaterModel::dropRain(RandomSource &random, int drops)
{
    // The factor is a 32-bit float; the product of two floats is exact in double.
    constexpr float kRainScale = static_cast<float>(kViewSide);
    for (int drop = 0; drop < drops; ++drop) {
        // x is drawn before y; replayed values depend on this order.
        const float rx = random.next();
        const float ry = random.next();
        const std::int16_t x = roundToInt16(static_cast<double>(rx) * kRainScale);
        const std::int16_t y = roundToInt16(static_cast<double>(ry) * kRainScale);
        disturb(x, y);
    }
}

void WaterModel::pointerPress(float x, float y)
{
    m_mouseDown = kTrue16;
    disturb(floorToInt16(x), floorToInt16(y));
}

void WaterModel::pointerMove(float x, float y)
{
    // Rounding comes before clamping, so a position beyond 16 bits throws ConversionError.
    m_curY = roundToInt16(y);
    m_curX = roundToInt16(x);
    m_curX = maxVal(m_curX, 0);
    m_curX = minVal(m_curX, kViewLast);
    m_curY = maxVal(m_curY, 0);
    m_curY = minVal(m_curY, kViewLast);
    if (m_lastX < 0) {
        m_lastX = m_curX;
        m_lastY = m_curY;
    }
    if (m_mouseDown != kFalse16)
        drawLine(m_lastX, m_lastY, m_curX, m_curY);
    // Updated with the button up too, so a drag starts from the last move's position.
    m_lastX = m_curX;
    m_lastY = m_curY;
}

void WaterModel::pointerRelease()
{
    m_mouseDown = kFalse16;
}

} // namespace waves
