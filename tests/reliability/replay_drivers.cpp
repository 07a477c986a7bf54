/*
 * Picks how the memory of a driver run is capped, depending on the build.
 */
#include "tests/reliability/replay_drivers.h"

#include <cstdlib>

namespace waves::testing {

RunLimits driverLimits()
{
    RunLimits limits;
    if (underAddressSanitizer()) {
        const char *options = std::getenv("ASAN_OPTIONS");
        // Inherited options stay in front, so the appended limit overrides an earlier one.
        limits.extraEnvironment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") +
                                          ":hard_rss_limit_mb=1536");
    } else {
        limits.addressSpaceBytes = kDriverAddressSpace;
    }
    return limits;
}

} // namespace waves::testing
