#pragma once

#include "process/usable_cpus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace waves {

/// How many rasterizer threads Mesa's software OpenGL (llvmpipe) gets when the user leaves LP_NUM_THREADS unset;
/// it starts one per core otherwise, and every frame that draws wakes them all. Measured against one per core in
/// the busy tick (gl_bench BM_WorstCaseTickInWindow under LP_NUM_THREADS, and bench/lagoon_tick_run.sh) and with
/// fewer threads: bench/results.md, Tuning constants.
inline constexpr unsigned kRasterizerThreads = 6;

/// Threads that llvmpipe starts for each rasterizer thread: one that draws and one for compute work.
inline constexpr unsigned kThreadsPerRasterizerThread = 2;

/// Threads the toolkit and the driver start besides the rasterizer's on cpus usable CPUs: the event reader, the
/// session-bus connection, the shader cache's writer and the painting pool, with room to spare.
unsigned toolkitThreads(unsigned cpus);

/// Address space, in bytes, that the program takes with no rasterizer thread at all (the toolkit, the driver and
/// their threads' stacks and memory pools), with room to spare: about 800 MiB measured on 15 CPUs.
inline constexpr std::uint64_t kAddressSpaceWithoutRasterizerThreads = std::uint64_t{1} << 30;
/// Address space, in bytes, that each rasterizer thread adds: its two threads' stacks and memory pools, about
/// 147 MiB measured. Short of it the driver fails in a thread and dereferences the failed allocation.
inline constexpr std::uint64_t kAddressSpacePerRasterizerThread = std::uint64_t{160} << 20;

/// What the process limits leave for the threads still to be started.
struct ThreadRoom {
    /// More threads or processes this process may start before the system refuses: what RLIMIT_NPROC leaves when
    /// every thread of its real user is counted; nothing when no such limit applies (none set, or root).
    std::optional<unsigned> threadsLeft;
    /// The address space, in bytes, that RLIMIT_AS allows; nothing when it is unlimited.
    std::optional<std::uint64_t> addressSpace;
};

/// The room that this process's limits leave now.
ThreadRoom threadRoom();

/// What chooseRasterizerThreads did.
struct RasterizerThreadChoice {
    std::string count;   ///< LP_NUM_THREADS as it now stands, empty when it is left unset
    std::string warning; ///< a line for the user when their LP_NUM_THREADS was not taken as it stood, else empty
};

/// Sets LP_NUM_THREADS to kRasterizerThreads, or to the number of usable CPUs when there are fewer, or to what the
/// room leaves: the threads left beyond toolkitThreads, and the address space beyond what the program takes
/// without them; 0 (drawing on the calling thread) when it leaves none, as llvmpipe waits for ever for a thread
/// that cannot be started and crashes on memory it cannot have. A number the user set is kept within the same
/// room; a value that is no number of threads is replaced, with a warning. Must run before the first OpenGL
/// connection is made: the driver reads it once, when it starts.
RasterizerThreadChoice chooseRasterizerThreads(const ThreadRoom &room = threadRoom());

} // namespace waves
