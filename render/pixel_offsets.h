#pragma once

#include "numeric.h"
#include "water_model.h"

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

/// The refraction offsets of pixel (i, j), evaluated step by step for every call.
void getDxDy(const HeightMap &heightMap, std::int16_t distortion, const std::int16_t &i, const std::int16_t &j,
             std::int16_t &dxRet, std::int16_t &dyRet);

/// Refraction factors for every rounded height difference the surface can produce, for one distortion.
/// The factor depends on nothing else, so the table gives exactly what getDxDy computes.
class RefractionTable {
public:
    static constexpr int kLimit = 2048; ///< differences within +-kLimit come from the table

    /// Rebuilds the table when distortion differs from the one it was built for.
    void prepare(std::int16_t distortion);

    double factor(std::int16_t difference) const
    {
        if (difference >= -kLimit && difference <= kLimit)
            return m_factors[static_cast<std::size_t>(difference + kLimit)];
        return refractionFactor(difference, m_distortion);
    }

    /// The factor of difference 0; the factors of -kLimit..kLimit lie around it. Valid after prepare.
    const double *centre() const { return m_factors.data() + kLimit; }

private:
    std::vector<double> m_factors;
    std::int16_t m_distortion = 0;
    bool m_ready = false;
};

/// The refraction offsets of pixel (x, y), read through a prepared table.
inline PixelOffset refractionOffset(const HeightMap &heightMap, const RefractionTable &table, int x, int y)
{
    const double height = heightMap(x, y).height;
    const std::int16_t dI = roundToInt16(static_cast<double>(heightMap(x + 1, y).height) - heightMap(x - 1, y).height);
    const std::int16_t dJ = roundToInt16(static_cast<double>(heightMap(x, y + 1).height) - heightMap(x, y - 1).height);
    return {roundToInt16(height * table.factor(dI)), roundToInt16(height * table.factor(dJ))};
}

/// Heights up to this magnitude take the fast offset paths: their differences stay within the refraction
/// table and every offset, shade and colour sum far inside 16 bits.
inline constexpr float kFastHeightLimit = 1024.0f;

/// The five heights an offset depends on: the pixel's own and its neighbours along x and along y.
struct PixelHeights {
    float centre;
    float left;  ///< x - 1
    float right; ///< x + 1
    float up;    ///< y - 1
    float down;  ///< y + 1
};

/// refractionOffset for a pixel whose own height is within kFastHeightLimit, rounding in the default mode
/// (defaultRoundingInForce() must hold). Returns false, leaving offset alone, when a rounded difference falls
/// outside the table (a neighbour out of range or not a number): refractionOffset must then decide.
inline bool refractionOffsetFast(const double *factors, const PixelHeights &h, PixelOffset &offset)
{
    // Float differences are exact in double, so the rounded difference is the one refractionOffset gets.
    const std::int64_t dI = roundInDefaultMode(static_cast<double>(h.right) - static_cast<double>(h.left));
    const std::int64_t dJ = roundInDefaultMode(static_cast<double>(h.down) - static_cast<double>(h.up));
    constexpr auto kSpan = static_cast<std::uint64_t>(2 * RefractionTable::kLimit);
    const bool inTable = (static_cast<std::uint64_t>(dI + RefractionTable::kLimit) <= kSpan) &
                         (static_cast<std::uint64_t>(dJ + RefractionTable::kLimit) <= kSpan);
    if (!inTable)
        return false;
    const double height = h.centre;
    offset = {static_cast<std::int16_t>(roundInDefaultMode(height * factors[dI])),
              static_cast<std::int16_t>(roundInDefaultMode(height * factors[dJ]))};
    return true;
}

/// gradientOffset for a pixel whose own height is within kFastHeightLimit, rounding in the default mode.
/// Returns false, leaving offset alone, when a neighbour is out of range or not a number.
inline bool gradientOffsetFast(const PixelHeights &h, PixelOffset &offset)
{
    const double height = h.centre;
    // Halving is exact, so multiplying by 0.5 gives the quotient of the division by 2.
    const std::int64_t dx = roundInDefaultMode((static_cast<double>(h.right) - height) * 0.5);
    const std::int64_t dy = roundInDefaultMode((static_cast<double>(h.down) - height) * 0.5);
    constexpr std::uint64_t kSpan = 2 * 2048;
    if (!((static_cast<std::uint64_t>(dx + 2048) <= kSpan) & (static_cast<std::uint64_t>(dy + 2048) <= kSpan)))
        return false;
    offset = {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)};
    return true;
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
