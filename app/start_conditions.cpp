#include "app/start_conditions.h"

#include "gl/rasterizer_threads.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <dirent.h>
#include <sys/resource.h>

namespace waves {

namespace {

// Descriptors the programs hold at most (the display connection, the toolkit's event notifiers, the driver's)
// with room for the files opened on the way (plugins, fonts, the picture): about three times what they use.
constexpr rlim_t kLeastDescriptors = 32;
// Threads the toolkit starts before any window shows: the event reader, the session bus, one painting thread.
constexpr unsigned kLeastThreads = 3;

rlim_t openDescriptors()
{
    rlim_t open = 0;
    if (DIR *folder = ::opendir("/proc/self/fd")) {
        while (const dirent *entry = ::readdir(folder))
            open += entry->d_name[0] != '.';
        ::closedir(folder);
        return open - 1; // the folder's own
    }
    return 0;
}

} // namespace

std::optional<std::string> scaleFactorFault()
{
    const char *given = std::getenv("QT_SCALE_FACTOR");
    if (!given || !*given)
        return std::nullopt;
    const std::string text(given);
    // Read as the toolkit reads it: blanks around the number and a plus sign are allowed.
    std::string_view number(text);
    while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
        number.remove_prefix(1);
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    if (number.starts_with('+'))
        number.remove_prefix(1);
    double factor = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), factor);
    if (!number.empty() && error == std::errc() && end == number.data() + number.size() && std::isfinite(factor) &&
        factor >= kLeastScaleFactor && factor <= kGreatestScaleFactor)
        return std::nullopt;
    char least[16], greatest[16];
    std::snprintf(least, sizeof least, "%g", kLeastScaleFactor);
    std::snprintf(greatest, sizeof greatest, "%g", kGreatestScaleFactor);
    return "QT_SCALE_FACTOR=\"" + text.substr(0, 40) + "\" cannot be used: the window would be too small to see or " +
           "larger than any screen; set it to a number from " + least + " to " + greatest + ", or unset it";
}

std::optional<std::string> resourceShortage(const ThreadRoom &room)
{
    rlimit descriptors{};
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY) {
        // A soft limit below the need may be raised by the process itself, as far as the hard one.
        const rlim_t needed = openDescriptors() + kLeastDescriptors;
        if (descriptors.rlim_cur < needed && descriptors.rlim_max > descriptors.rlim_cur) {
            descriptors.rlim_cur = std::min(needed, descriptors.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
            ::getrlimit(RLIMIT_NOFILE, &descriptors);
        }
        if (descriptors.rlim_cur < needed)
            return "cannot start: this process may open only " + std::to_string(descriptors.rlim_cur) +
                   " files (ulimit -n), and the window system needs " + std::to_string(needed) +
                   "; raise the limit and start it again";
    }
    if (room.threadsLeft && *room.threadsLeft < kLeastThreads)
        return "cannot start: this user may start only " + std::to_string(*room.threadsLeft) +
               " more threads or processes under the process limit (ulimit -u), and the window system needs " +
               std::to_string(kLeastThreads) + "; raise the limit or end other programs of this user, and start it again";
    // Short of it the driver fails in ways it does not report: no context, a view that stays black, a crash.
    if (room.addressSpace && *room.addressSpace < kAddressSpaceWithoutRasterizerThreads)
        return "cannot start: this process may use only " + std::to_string(*room.addressSpace >> 20) +
               " MiB of address space (ulimit -v), and the window system with OpenGL needs " +
               std::to_string(kAddressSpaceWithoutRasterizerThreads >> 20) + " MiB; raise the limit and start it again";
    return std::nullopt;
}

} // namespace waves
