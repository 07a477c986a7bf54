#pragma once

// The two replay drivers as the reliability tests run them.

#include "render/variant.h"
#include "tests/reliability/limited_run.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace waves::testing {

/// One of the two drivers: its variant and the path of its program.
struct Driver {
    Variant variant;
    const char *path;
    /// "lagoon" or "shallows".
    std::string name() const { return std::string(variantName(variant)); }
    /// The program's name as its messages give it: "lagoon-replay".
    std::string programName() const { return name() + "-replay"; }
};

/// Both drivers, lagoon's first.
inline const Driver kDrivers[] = {{Variant::Lagoon, WAVES_LAGOON_REPLAY}, {Variant::Shallows, WAVES_SHALLOWS_REPLAY}};

/// Prints a driver by its variant's name in test messages.
inline void PrintTo(const Driver &driver, std::ostream *out)
{
    *out << driver.name();
}

/// Far more address space than a 400 x 400 session needs, far less than any claimed huge picture would take.
inline constexpr std::uint64_t kDriverAddressSpace = std::uint64_t{1} << 30;

/// The limits every driver run gets: kDriverAddressSpace, or under AddressSanitizer, whose shadow memory needs
/// terabytes of address space, a resident-size limit instead.
RunLimits driverLimits();

} // namespace waves::testing
