/*
 * Turns height differences into sideways shifts by refraction. A difference over the distortion
 * gives a slope angle, the angle is bent, and the tangent of the change scales the pixel's height.
 * The table stores these factors so that they need not be recomputed for each pixel.
 */
#include "render/pixel_offsets.h"

#include "sim/numeric.h"

#include <cmath>

namespace waves {

namespace {

constexpr double kRefraction = 1.5;
// The nearest double to the decimal 1.5707963267949, a few 1e-15 above pi/2 and not the double nearest to it:
// ASin(+-1) must give exactly this value.
constexpr double kRightAngle = 1.5707963267949;

} // namespace

double ASin(const double &value)
{
    // At 1 the root below is 0 and the quotient infinite, so the arctangent would not give
    // kRightAngle exactly.
    if (std::fabs(value) == 1.0)
        return (value > 0.0 ? 1.0 : -1.0) * kRightAngle;
    return std::atan(value / std::sqrt(std::fabs(1.0 - value * value)));
}

double refractionFactor(std::int16_t difference, std::int16_t distortion)
{
    const double angle = std::atan(static_cast<double>(difference) / static_cast<double>(distortion));
    const double bent = ASin(std::sin(angle) * kRefraction);
    // With difference equal to distortion, angle is 45 degrees, bent is atan(3), and the result is
    // about -0.5.
    return std::tan(angle - bent);
}

void getDxDy(const HeightMap &heightMap, std::int16_t distortion, const std::int16_t &i, const std::int16_t &j,
             std::int16_t &dxRet, std::int16_t &dyRet)
{
    const std::int16_t dI = roundToInt16(static_cast<double>(heightMap(i + 1, j).height) - heightMap(i - 1, j).height);
    const std::int16_t dJ = roundToInt16(static_cast<double>(heightMap(i, j + 1).height) - heightMap(i, j - 1).height);
    const double aJ = std::atan(static_cast<double>(dJ) / static_cast<double>(distortion));
    const double aI = std::atan(static_cast<double>(dI) / static_cast<double>(distortion));
    const double vI = std::sin(aI) * kRefraction;
    const double rI = ASin(vI);
    // The factor takes the same operations in the same order as refractionFactor; reordering
    // either could change the last bits.
    dxRet = roundToInt16(static_cast<double>(heightMap(i, j).height) * std::tan(aI - rI));
    const double vJ = std::sin(aJ) * kRefraction;
    const double rJ = ASin(vJ);
    dyRet = roundToInt16(static_cast<double>(heightMap(i, j).height) * std::tan(aJ - rJ));
}

void RefractionTable::prepare(std::int16_t distortion)
{
    // m_distortion starts at 0, so without m_ready a first call with 0 would build nothing.
    if (m_ready && distortion == m_distortion)
        return;
    m_factors.resize(2 * kLimit + 1);
    m_bounded = true;
    for (int difference = -kLimit; difference <= kLimit; ++difference) {
        const double factor = refractionFactor(static_cast<std::int16_t>(difference), distortion);
        m_factors[static_cast<std::size_t>(difference + kLimit)] = factor;
        // Written so that a NaN fails as well.
        if (!(std::fabs(factor) <= kFactorBound))
            m_bounded = false;
    }
    m_distortion = distortion;
    m_ready = true;
}

} // namespace waves
