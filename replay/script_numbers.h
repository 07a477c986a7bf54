#pragma once

#include <cstdint>
#include <string_view>

namespace waves {

/// An integer word: an optional sign and decimal digits, within low..high. Throws ScriptError otherwise.
std::int32_t parseInteger(std::string_view word, std::int32_t low, std::int32_t high);

/// A decimal word (12, -3, 12.7, 1e-3) as the nearest 32-bit float. Throws ScriptError when it is not a
/// decimal or too large for a float.
float parseFloat(std::string_view word);

/// A decimal word as the nearest double, for range checks that must see the decimal before it is rounded to a
/// float.
double parseDouble(std::string_view word);

/// A random value: a decimal, or 0x and 8 hex digits giving the float's bit pattern; must lie in [0, 1).
float parseRandomValue(std::string_view word);

} // namespace waves
