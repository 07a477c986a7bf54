// llvmpipe's thread count, chosen before any OpenGL connection from the user's LP_NUM_THREADS, the CPUs the
// process may use and what its limits leave; no display is needed.
#include "gl/rasterizer_threads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace waves {
namespace {

// LP_NUM_THREADS as it stands, or nothing when unset.
std::optional<std::string> threadsVariable()
{
    const char *value = std::getenv("LP_NUM_THREADS");
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setThreadsVariable(const std::optional<std::string> &value)
{
    if (value)
        ::setenv("LP_NUM_THREADS", value->c_str(), 1);
    else
        ::unsetenv("LP_NUM_THREADS");
}

unsigned cpusOfTheAffinityMask()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    EXPECT_EQ(::sched_getaffinity(0, sizeof mask, &mask), 0);
    return static_cast<unsigned>(CPU_COUNT(&mask));
}

struct ThreadCase {
    std::string name;
    std::optional<std::string> given; ///< the user's LP_NUM_THREADS; nothing: unset
    int threadsLeft = -1;             ///< -1: no limit
    int addressSpaceMiB = -1;         ///< -1: no limit
    std::string expected;
    bool warns = false;
};

// Mesa's thread count: the user's when it is a number of threads, else one per CPU of the affinity mask up to
// six, within what the process limits leave: threads beyond the toolkit's own, address space beyond what the
// program takes without them.
TEST(RasterizerThreads, FollowTheUserAndTheLimits)
{
    const unsigned cpus = cpusOfTheAffinityMask();
    const std::string own = std::to_string(std::min(cpus, kRasterizerThreads));
    const int toolkit = static_cast<int>(toolkitThreads(cpus));
    const int base = static_cast<int>(kAddressSpaceWithoutRasterizerThreads >> 20);
    const int each = static_cast<int>(kAddressSpacePerRasterizerThread >> 20);
    std::vector<ThreadCase> cases = {
        {"unset", std::nullopt, -1, -1, own, false},
        {"one", "1", -1, -1, "1", false},
        {"many", "12", -1, -1, "12", false},
        {"zero", "0", -1, -1, "0", false},
        {"no thread left", std::nullopt, 0, -1, "0", false},
        {"threads for the toolkit alone", std::nullopt, toolkit + 1, -1, "0", false},
        {"threads for one", std::nullopt, toolkit + 3, -1, "1", false},
        {"threads for many", std::nullopt, toolkit + 100, -1, own, false},
        {"user asking for more threads than are left", "12", toolkit + 4, -1, "2", true},
        {"malformed with few threads left", "abc", toolkit, -1, "0", true},
        {"address space for none", std::nullopt, -1, base + each - 1, "0", false},
        {"address space for one", std::nullopt, -1, base + each, "1", false},
        {"address space for many", std::nullopt, -1, base + 100 * each, own, false},
        {"address space narrower than the threads", std::nullopt, toolkit + 100, base + each, "1", false},
        {"threads narrower than the address space", std::nullopt, toolkit + 3, base + 100 * each, "1", false},
        {"user asking for more than the address space", "4", -1, base + 2 * each, "2", true},
    };
    for (const char *malformed : {"", "abc", "-1", "+2", " 2", "4x", "1e3", "99999999999999999999", "2000"})
        cases.push_back({std::string("malformed \"") + malformed + "\"", malformed, -1, -1, own, true});

    const std::optional<std::string> before = threadsVariable();
    for (const ThreadCase &threadCase : cases) {
        SCOPED_TRACE(threadCase.name);
        setThreadsVariable(threadCase.given);
        ThreadRoom room;
        if (threadCase.threadsLeft >= 0)
            room.threadsLeft = static_cast<unsigned>(threadCase.threadsLeft);
        if (threadCase.addressSpaceMiB >= 0)
            room.addressSpace = static_cast<std::uint64_t>(threadCase.addressSpaceMiB) << 20;
        const RasterizerThreadChoice choice = chooseRasterizerThreads(room);
        EXPECT_EQ(threadsVariable(), threadCase.expected);
        EXPECT_EQ(choice.count, threadCase.expected);
        EXPECT_EQ(!choice.warning.empty(), threadCase.warns) << choice.warning;
        if (threadCase.warns) {
            EXPECT_TRUE(choice.warning.starts_with("LP_NUM_THREADS=")) << choice.warning;
        }
    }
    setThreadsVariable(before);
}

} // namespace
} // namespace waves
