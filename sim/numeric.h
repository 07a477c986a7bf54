#pragma once

#include <bit>
#include <cfenv>
#include <cstdint>
#include <stdexcept>

namespace waves {

/// Raised when a real does not fit the integer it is converted to (the program's "overflow" run-time error).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

[[noreturn]] void throwConversionError(double value, const char *target);

// Round half to even through truncation, independent of the floating-point rounding mode.
// The caller has checked that value lies within the 64-bit range.
// Written without branches: the fraction of a height is random from one pixel to the next, and a
// mispredicted branch per conversion would cost more than the whole conversion.
inline std::int64_t roundHalfEven(double value)
{
    const auto whole = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(whole); // exact
    const std::int64_t odd = whole & 1;
    const std::int64_t up = static_cast<std::int64_t>(fraction > 0.5) | (static_cast<std::int64_t>(fraction == 0.5) & odd);
    const std::int64_t down = static_cast<std::int64_t>(fraction < -0.5) | (static_cast<std::int64_t>(fraction == -0.5) & odd);
    return whole + up - down; // at most one of up and down is 1
}

template <typename Int>
Int roundChecked(double value, double low, double high, const char *target)
{
    if (!(value >= low - 0.5 && value <= high + 0.5)) // NaN fails here too
        throwConversionError(value, target);
    const std::int64_t rounded = roundHalfEven(value);
    if (rounded < static_cast<std::int64_t>(low) || rounded > static_cast<std::int64_t>(high))
        throwConversionError(value, target);
    return static_cast<Int>(rounded);
}

} // namespace detail

/// Rounds to the nearest integer, ties to even, into 16 bits; throws ConversionError outside -32768..32767 or for NaN.
inline std::int16_t roundToInt16(double value)
{
    return detail::roundChecked<std::int16_t>(value, -32768.0, 32767.0, "a 16-bit integer");
}

/// Rounds to the nearest integer, ties to even, into 32 bits; throws ConversionError outside the 32-bit range or for NaN.
inline std::int32_t roundToInt32(double value)
{
    return detail::roundChecked<std::int32_t>(value, -2147483648.0, 2147483647.0, "a 32-bit integer");
}

/// Rounds towards minus infinity into 16 bits; throws ConversionError outside -32768..32767 or for NaN.
inline std::int16_t floorToInt16(double value)
{
    if (!(value >= -32768.0 && value < 32768.0))
        detail::throwConversionError(value, "a 16-bit integer");
    auto whole = static_cast<std::int32_t>(value);
    if (static_cast<double>(whole) > value)
        --whole;
    return static_cast<std::int16_t>(whole);
}

/// True while the floating-point unit rounds to nearest, ties to even (its default), the mode that
/// roundInDefaultMode relies on.
inline bool defaultRoundingInForce()
{
    return std::fegetround() == FE_TONEAREST;
}

/// The addend of roundInDefaultMode, 1.5 x 2^52: a sum with it has no fraction bits left, so the hardware's
/// rounding does the work, and the integer stands in the low bits of the sum's pattern.
inline constexpr double kDefaultModeShift = 0x1.8p52;

/// Rounds to the nearest integer, ties to even, with a single addition: exact for |value| < 2^51 while
/// defaultRoundingInForce() holds. Nothing is checked; a NaN, an infinity or a value beyond 2^51 gives a result
/// of magnitude 2^51 or more, so a caller that checks the result's range (and converts through roundToInt16 or
/// roundToInt32 when it fails) gets exactly what those give. For loops over every pixel.
inline std::int64_t roundInDefaultMode(double value)
{
    const double shifted = value + kDefaultModeShift;
    return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(shifted) - std::bit_cast<std::uint64_t>(kDefaultModeShift));
}

/// 16-bit two's-complement wrap-around: integer sums and differences of 16-bit values wrap on purpose.
constexpr std::int16_t wrap16(int value)
{
    return static_cast<std::int16_t>(value);
}

} // namespace waves
