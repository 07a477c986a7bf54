#include "process/usable_cpus.h"

#include <cerrno>
#include <cstddef>
#include <sched.h>

namespace waves {

unsigned usableCpus()
{
    // The mask grows until it holds every CPU the system numbers.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t *mask = CPU_ALLOC(cpus);
        if (!mask)
            return 0;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const int result = ::sched_getaffinity(0, size, mask);
        const int count = result == 0 ? CPU_COUNT_S(size, mask) : 0;
        CPU_FREE(mask);
        if (result == 0)
            return static_cast<unsigned>(count);
        if (errno != EINVAL)
            return 0;
    }
    return 0;
}

} // namespace waves
