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

/// Arcsine through the arctangent; for |value| > 1 the root of |1 - value^2| keeps it real.
double ASin(const double &value);

/// The refraction factor tan(a - ASin(1.5 sin a)) with a = atan(difference / distortion): the offset
/// along one axis is the pixel's height times this.
double refractionFactor(std::int16_t difference, std::int16_t distortion);

/// The refraction offsets of pixel (i, j), evaluated step by step for every call. Kept only as the reference that
/// the table and the renderer's fast path are checked against; the programs never draw through it.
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

/// The five heights an offset depends on, widened to double: the pixel's own and its neighbours.
struct PixelHeights {
    double centre;
    double left;  ///< x - 1
    double right; ///< x + 1
    double up;    ///< y - 1
    double down;  ///< y + 1
};

/// Offsets of the fast paths, with a word that tells whether they hold.
struct FastOffset {
    std::int32_t dx;
    std::int32_t dy;
    /// Below kFastRange when dx and dy are exactly the checked offsets. The words of many pixels may be
    /// or-ed together and tested once. Otherwise dx and dy are meaningless, but no memory was read amiss.
    std::uint64_t range;
};

/// The bound of FastOffset::range.
inline constexpr std::uint64_t kFastRange = 4096;

/// refractionOffset through the table's factors with the default-mode rounding (defaultRoundingInForce() must
/// hold), without a branch. Valid for a table whose factors are bounded, when both rounded differences lie
/// within -2048..2047; the own height must be checked by the caller (shadeFast's range word does it).
inline FastOffset refractionOffsetFast(const double *factors, const PixelHeights &h)
{
    // Float differences are exact in double, so the rounded difference is the one refractionOffset gets.
    // Offset by 2048 a valid difference is 0..4095; anything else, a NaN or infinity included, sets higher bits.
    constexpr std::int64_t kLimit = RefractionTable::kLimit;
    const auto indexI = static_cast<std::uint64_t>(roundInDefaultMode(h.right - h.left) + kLimit);
    const auto indexJ = static_cast<std::uint64_t>(roundInDefaultMode(h.down - h.up) + kLimit);
    // Masked so that even a failing pixel reads inside the table.
    const double factorI = factors[indexI & (kFastRange - 1)];
    const double factorJ = factors[indexJ & (kFastRange - 1)];
    return {static_cast<std::int32_t>(roundInDefaultMode(h.centre * factorI)),
            static_cast<std::int32_t>(roundInDefaultMode(h.centre * factorJ)), indexI | indexJ};
}

/// gradientOffset with the default-mode rounding, without a branch. Valid when both offsets lie within
/// -2048..2047; otherwise gradientOffset must decide.
inline FastOffset gradientOffsetFast(const PixelHeights &h)
{
    // Halving is exact, so multiplying by 0.5 gives the quotient of the division by 2.
    const std::int64_t dx = roundInDefaultMode((h.right - h.centre) * 0.5);
    const std::int64_t dy = roundInDefaultMode((h.down - h.centre) * 0.5);
    constexpr std::int64_t kHalf = kFastRange / 2;
    return {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy),
            static_cast<std::uint64_t>(dx + kHalf) | static_cast<std::uint64_t>(dy + kHalf)};
}

/// The shade of a height with the default-mode rounding, and a word below kFastShadeRange when the shade lies
/// within -16384..16383, that is when the height's magnitude is below 18204 (a NaN or an infinity fails): then the
/// shade is exact, and so is every offset taken through a bounded RefractionTable.
struct FastShade {
    std::int32_t shade;
    std::uint64_t range;
};
/// The bound of FastShade::range.
inline constexpr std::uint64_t kFastShadeRange = 32768;

/// shadeForHeight with the default-mode rounding (defaultRoundingInForce() must hold), without a branch.
inline FastShade shadeFast(double height)
{
    const std::int64_t shade = roundInDefaultMode(height * 90.0 / 100.0);
    return {static_cast<std::int32_t>(shade), static_cast<std::uint64_t>(shade + static_cast<std::int64_t>(kFastShadeRange / 2))};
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
