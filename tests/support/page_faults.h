#pragma once

#include <cstdint>

#include <sys/resource.h>

namespace waves::testing {

/// Minor page faults of the whole process so far: pages the process had to be given, again or for the first time.
inline std::int64_t minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace waves::testing
