#include "gl/rasterizer_threads.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace waves {

namespace {

// More threads than any machine gives llvmpipe; a larger LP_NUM_THREADS is a typing error, not a choice.
constexpr unsigned kMostThreadsWritten = 1024;

// The user's LP_NUM_THREADS when it is a plain decimal count of threads.
std::optional<unsigned> threadCountOf(std::string_view text)
{
    unsigned count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isdigit(static_cast<unsigned char>(text.front())) ||
        count > kMostThreadsWritten)
        return std::nullopt;
    return count;
}

// The threads of every process of the real user uid, which the limit counts together.
unsigned threadsOfUser(uid_t uid)
{
    unsigned threads = 0;
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return 0;
    while (const dirent *entry = ::readdir(processes)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string key;
        long realUid = -1;
        unsigned count = 0;
        while (status >> key) {
            if (key == "Uid:")
                status >> realUid;
            else if (key == "Threads:")
                status >> count;
            status.ignore(1 << 12, '\n');
        }
        if (realUid == static_cast<long>(uid))
            threads += count;
    }
    ::closedir(processes);
    return threads;
}

} // namespace

unsigned toolkitThreads(unsigned cpus)
{
    constexpr unsigned kFixedThreads = 4; // this one, the event reader, the session bus, the shader cache
    return kFixedThreads + std::max(2u, cpus / 2);
}

ThreadRoom threadRoom()
{
    ThreadRoom room;
    rlimit limit{};
    // Root's threads are never refused for the limit's sake.
    if (::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && ::getuid() != 0) {
        const rlim_t running = threadsOfUser(::getuid());
        room.threadsLeft = limit.rlim_cur > running
                               ? static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur - running, kMostThreadsWritten))
                               : 0u;
    }
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room.addressSpace = limit.rlim_cur;
    return room;
}

RasterizerThreadChoice chooseRasterizerThreads(const ThreadRoom &threadRoom)
{
    const unsigned cpus = usableCpus();
    // How many rasterizer threads the limits leave once the toolkit has what it needs.
    std::optional<unsigned> room;
    if (threadRoom.threadsLeft) {
        const unsigned left = *threadRoom.threadsLeft;
        room = left > toolkitThreads(cpus) ? (left - toolkitThreads(cpus)) / kThreadsPerRasterizerThread : 0;
    }
    if (threadRoom.addressSpace) {
        const std::uint64_t space = *threadRoom.addressSpace;
        const std::uint64_t fit = space > kAddressSpaceWithoutRasterizerThreads
                                      ? (space - kAddressSpaceWithoutRasterizerThreads) / kAddressSpacePerRasterizerThread
                                      : 0;
        room = static_cast<unsigned>(std::min<std::uint64_t>(fit, room.value_or(kMostThreadsWritten)));
    }

    RasterizerThreadChoice choice;
    const char *given = std::getenv("LP_NUM_THREADS");
    std::optional<unsigned> count;
    if (given) {
        count = threadCountOf(given);
        if (!count) {
            choice.warning = "LP_NUM_THREADS=\"" + std::string(given).substr(0, 40) +
                             "\" is not a number of threads and is ignored; give a whole number such as 4, or leave it unset";
        } else if (room && *count > *room) {
            choice.warning = "LP_NUM_THREADS=" + std::string(given) + " asks for more rasterizer threads than this process may start under its " +
                             "limits (ulimit -u, ulimit -v); it gets " + std::to_string(*room);
            count = room;
        }
    }
    if (!count) {
        // A machine with few CPUs already gets few threads; without a count, the driver's own choice stands.
        if (cpus > 0)
            count = std::min(cpus, kRasterizerThreads);
        if (room)
            count = std::min(count.value_or(kRasterizerThreads), *room);
    }
    if (count) {
        choice.count = std::to_string(*count);
        setenv("LP_NUM_THREADS", choice.count.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
    return choice;
}

} // namespace waves
