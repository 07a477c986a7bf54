/*
 * Formats the rejected value with 17 significant digits, enough to tell any two doubles apart, and
 * throws.
 */
#include "sim/numeric.h"

#include <cstdio>
#include <string>

namespace waves::detail {

void throwConversionError(double value, const char *target)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    throw ConversionError(std::string("overflow: ") + text + " does not fit " + target);
}

} // namespace waves::detail
