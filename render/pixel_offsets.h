#pragma once

#include "sim/numeric.h"
#include "sim/water_model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace waves {

/// A whole-pixel displacement of the sampled source position.
struct PixelOffset {
    std::int16_t dx;
    std::int16_t dy;
};

/// Arcsine through the arctangent; for |value| > 1 the root of |1 - value^2| keeps it real. The frames reach it
/// through refractionFactor, which fills their RefractionTable.
double ASin(const double &value);

/// The refraction factor tan(a - ASin(1.5 sin a)) with a = atan(difference / distortion): the offset
/// along one axis is the pixel's height times this.
double refractionFactor(std::int16_t difference, std::int16_t distortion);

/// The refraction offsets of pixel (i, j), evaluated step by step for every call: the reference that the table and
/// the kernels are checked against. The frames run the same rule through a RefractionTable (refractionOffset, and
/// RefractionOffsets in render/cell_kernel_wide.inl).
void getDxDy(const HeightMap &heightMap, std::int16_t distortion, const std::int16_t &i, const std::int16_t &j,
             std::int16_t &dxRet, std::int16_t &dyRet);

/// Refraction factors for every rounded height difference the surface can produce, for one distortion.
/// The factor depends on nothing else, so the table gives exactly what getDxDy computes.
class RefractionTable {
public:
    static constexpr int kLimit = 2048; ///< differences within +-kLimit come from the table
    /// Largest factor magnitude that the fast paths' range reasoning allows: a height that passes the fast shade
    /// test has a magnitude below 18204, so its offsets stay below 27306, inside 16 bits.
    static constexpr double kFactorBound = 1.5;

    /// Rebuilds the table when distortion differs from the one it was built for.
    void prepare(std::int16_t distortion);

    /// The factor for a rounded height difference: from the table within +-kLimit, computed beyond it.
    double factor(std::int16_t difference) const
    {
        if (difference >= -kLimit && difference <= kLimit)
            return m_factors[static_cast<std::size_t>(difference + kLimit)];
        return refractionFactor(difference, m_distortion);
    }

    /// The factors of -kLimit..kLimit from index 0 on. Valid after prepare.
    const double *factors() const { return m_factors.data(); }

    /// True when every factor of the table is a number of magnitude at most kFactorBound, so that the fast paths
    /// may use it. A distortion of 0 divides 0 by 0 for the zero difference: that factor is a NaN, and every
    /// pixel must take the checked path, which raises the conversion error. Valid after prepare.
    bool factorsBounded() const { return m_bounded; }

private:
    std::vector<double> m_factors;
    std::int16_t m_distortion = 0;
    bool m_ready = false;
    bool m_bounded = false;
};

/// The refraction offsets of pixel (x, y), read through a prepared table.
inline PixelOffset refractionOffset(const HeightMap &heightMap, const RefractionTable &table, int x, int y)
{
    const double height = heightMap(x, y).height;
    const std::int16_t dI = roundToInt16(static_cast<double>(heightMap(x + 1, y).height) - heightMap(x - 1, y).height);
    const std::int16_t dJ = roundToInt16(static_cast<double>(heightMap(x, y + 1).height) - heightMap(x, y - 1).height);
    return {roundToInt16(height * table.factor(dI)), roundToInt16(height * table.factor(dJ))};
}

/// The gradient offsets of pixel (x, y): half the forward height difference along each axis.
inline PixelOffset gradientOffset(const HeightMap &heightMap, int x, int y)
{
    const double height = heightMap(x, y).height;
    const double halfX = (static_cast<double>(heightMap(x + 1, y).height) - height) / 2.0;
    const double halfY = (static_cast<double>(heightMap(x, y + 1).height) - height) / 2.0;
    return {roundToInt16(halfX), roundToInt16(halfY)};
}

} // namespace waves
