#include "water_model.h"

#include "numeric.h"
#include "random_source.h"

#include <cstdlib>

namespace waves {

void WaterModel::disturb(std::int16_t x, std::int16_t y)
{
    const std::int16_t c = roundToInt16(static_cast<double>(x) * 0.2);
    const std::int16_t r = roundToInt16(static_cast<double>(y) * 0.2);
    if (m_wallMode != kFalse16) {
        // Only nodes that exist can become walls: far positions would lie past the end of the mesh.
        if (c > 0 && c < 399 && r > 0 && r < 399 && c <= Mesh::kLast && r <= Mesh::kLast)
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
    // The minor coordinate is accumulated in 32-bit floats, never recomputed: its rounding drift is part of
    // which pixels a stroke touches.
    float minor = backwards ? b2 : b1;
    for (int major = first; major <= last; ++major) {
        const std::int16_t across = floorToInt16(minor);
        const auto along = static_cast<std::int16_t>(major);
        if (steep)
            disturb(across, along);
        else
            disturb(along, across);
        minor += slope;
    }
}

void WaterModel::dropRain(RandomSource &random)
{
    constexpr float kViewSide = 400.0f;
    for (int drop = 0; drop < 4; ++drop) {
        const float rx = random.next();
        const float ry = random.next();
        const std::int16_t x = roundToInt16(static_cast<double>(rx) * kViewSide);
        const std::int16_t y = roundToInt16(static_cast<double>(ry) * kViewSide);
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
    m_curY = roundToInt16(y);
    m_curX = roundToInt16(x);
    m_curX = maxVal(m_curX, 0);
    m_curX = minVal(m_curX, 399);
    m_curY = maxVal(m_curY, 0);
    m_curY = minVal(m_curY, 399);
    if (m_lastX < 0) {
        m_lastX = m_curX;
        m_lastY = m_curY;
    }
    if (m_mouseDown != kFalse16)
        drawLine(m_lastX, m_lastY, m_curX, m_curY);
    m_lastX = m_curX;
    m_lastY = m_curY;
}

void WaterModel::pointerRelease()
{
    m_mouseDown = kFalse16;
}

} // namespace waves
