#pragma once

namespace waves {

/// The CPUs that this process may run on, those of its affinity mask (which `taskset` and cpusets narrow);
/// 0 when the system does not say.
unsigned usableCpus();

} // namespace waves
