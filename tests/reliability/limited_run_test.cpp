/*
 * Runs short shell scripts through runLimited and checks the RunResult against what each script
 * must do: its outputs and exit status, an overrun of its time, death by a signal, and limits
 * passed on to it. Each test sets up its own limits, so the tests can run in any order.
 */
#include "tests/reliability/limited_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>

namespace waves::testing {
namespace {

TEST(LimitedRun, CollectsBothOutputsApartAndTheExitStatus)
{
    // cat ends only at end of file, so this run finishes by itself only if the input is closed
    // once fed.
    const RunResult run = runLimited({"sh", "-c", "cat; echo problem >&2; exit 3"}, "script line\n", RunLimits{});
    ASSERT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.out, "script line\n");
    EXPECT_EQ(run.err, "problem\n");
}

TEST(LimitedRun, EndsARunPastItsTimeAndSaysSo)
{
    RunLimits limits;
    limits.wallClock = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    // The shell's own child must end too, or its open output would keep the run waiting.
    const RunResult run = runLimited({"sh", "-c", "sleep 60; echo late"}, "", limits);
    // 30 seconds lies between the 1 second limit and the sleep of 60, leaving room for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(run.killedForTime) << run.describe();
    EXPECT_FALSE(run.exited);
    EXPECT_EQ(run.out, "");
}

TEST(LimitedRun, ReportsTheSignalThatEndedTheRun)
{
    // $$ is the shell's own process id.
    const RunResult run = runLimited({"sh", "-c", "kill -USR1 $$"}, "", RunLimits{});
    EXPECT_FALSE(run.exited);
    EXPECT_FALSE(run.killedForTime);
    EXPECT_EQ(run.signal, SIGUSR1) << run.describe();
}

TEST(LimitedRun, AppliesTheAddressSpaceLimitAndTheExtraEnvironment)
{
    RunLimits limits;
    limits.addressSpaceBytes = std::uint64_t{1} << 30;
    limits.extraEnvironment = {"WAVES_LIMITED_RUN=seen", "HOME=/nowhere"};
    const RunResult run = runLimited({"sh", "-c", "ulimit -v; echo \"$WAVES_LIMITED_RUN $HOME\""}, "", limits);
    ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
    EXPECT_EQ(run.out, "1048576\nseen /nowhere\n"); // ulimit -v counts KiB
}

} // namespace
} // namespace waves::testing
