// What the process asks for before it starts: a main thread's stack limit raised to the floor where it may be, or
// the figures and the ulimit that would do; a known stack for every thread started without a size of its own. Each
// runs in a child of its own, as it changes the process's limits and defaults.
#include "process/stack_limits.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace waves {
namespace {

// In a child: a stack limit of soft and hard KiB; exits with 0 when stackShortage says what it must, nothing with
// the soft limit raised to the floor, or the figures when the hard limit holds it below.
[[noreturn]] void stackLimitAndExit(rlim_t softKiB, rlim_t hardKiB)
{
    const rlim_t hard = hardKiB == RLIM_INFINITY ? RLIM_INFINITY : hardKiB << 10;
    const rlimit limit{softKiB << 10, hard};
    if (::setrlimit(RLIMIT_STACK, &limit) != 0)
        std::_Exit(2);
    const std::optional<std::string> shortage = stackShortage();
    rlimit now{};
    ::getrlimit(RLIMIT_STACK, &now);
    const bool raisable = hard == RLIM_INFINITY || hard >= kLeastMainStackBytes;
    const std::string expected = "cannot start: its stack may take only " + std::to_string(hardKiB) +
                                 " KiB (ulimit -s), and it needs 1024 KiB; raise the limit (ulimit -s 1024) and start it "
                                 "again";
    const bool asExpected = raisable ? !shortage && now.rlim_cur == kLeastMainStackBytes
                                     : shortage == expected && now.rlim_cur == hard;
    if (!asExpected)
        std::fprintf(stderr, "%s, soft limit %llu\n", shortage.value_or("nothing said").c_str(),
                     static_cast<unsigned long long>(now.rlim_cur));
    std::_Exit(asExpected ? 0 : 1);
}

TEST(StackShortage, RaisesTheSoftLimitToTheFloorOrSaysWhatWouldDo)
{
    EXPECT_EXIT(stackLimitAndExit(256, RLIM_INFINITY), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(stackLimitAndExit(256, 4096), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(stackLimitAndExit(256, 512), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(stackLimitAndExit(256, 256), ::testing::ExitedWithCode(0), "");
}

TEST(StackShortage, LeavesALimitAtOrAboveTheFloorAsItIs)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_STACK, &before), 0);
    if (before.rlim_cur != RLIM_INFINITY && before.rlim_cur < kLeastMainStackBytes)
        GTEST_SKIP() << "the tests run with a stack limit below the floor";
    EXPECT_EQ(stackShortage(), std::nullopt);
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_STACK, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

void *stackSizeOfThisThread(void *size)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, static_cast<std::size_t *>(size));
        pthread_attr_destroy(&attributes);
    }
    return nullptr;
}

// The stack of a thread started now without a size of its own; 0 when none could be started.
std::size_t stackOfANewThread()
{
    std::size_t size = 0;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, stackSizeOfThisThread, &size) != 0)
        return 0;
    pthread_join(thread, nullptr);
    return size;
}

// In a child whose threads get 256 KiB of stack unless told otherwise, as under `ulimit -s 256`: exits with 0 when
// a thread started after giveThreadsKnownStacks gets kThreadStackBytes instead.
[[noreturn]] void threadStackAndExit()
{
    constexpr std::size_t kSmall = std::size_t{256} << 10;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kSmall);
    pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
    const std::size_t before = stackOfANewThread();
    giveThreadsKnownStacks();
    const std::size_t after = stackOfANewThread();
    if (before != kSmall || after != kThreadStackBytes)
        std::fprintf(stderr, "stacks of %zu bytes, then %zu\n", before, after);
    std::_Exit(before == kSmall && after == kThreadStackBytes ? 0 : 1);
}

TEST(ThreadStacks, EveryThreadStartedWithoutASizeGetsTheKnownOne)
{
    EXPECT_EXIT(threadStackAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace waves
