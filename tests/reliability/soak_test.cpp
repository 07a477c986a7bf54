/*
 * Runs the soak program as a child process and judges it by its exit status and what it prints.
 * Whole runs are compared through their digest line alone, which soakRun fetches with digestLine;
 * the other tests provoke an early end and look at the error text.
 */
#include "render/variant.h"
#include "tests/reliability/limited_run.h"

#include <gtest/gtest.h>

namespace waves::testing {
namespace {

// The last line before the verdict: the state the run ended in.
std::string digestLine(const std::string &out)
{
    // Without a closing newline the length computed from npos exceeds what is left, and substr
    // stops at the end of the text.
    const std::size_t at = out.find("digest ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The expectations here don't stop the test, so a failed run may still return an empty digest; the
// check for emptiness keeps two such runs from passing as equal.
std::string soakRun(const std::string &seed, Variant variant)
{
    const RunResult run = runLimited({WAVES_SOAK, seed, "1500", std::string(variantName(variant))}, "", RunLimits{});
    EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.describe() << "\n" << run.out;
    const std::string digest = digestLine(run.out);
    EXPECT_FALSE(digest.empty()) << run.out;
    return digest;
}

TEST(Soak, SameSeedSameRunOtherSeedOtherRun)
{
    for (Variant variant : kVariants) {
        SCOPED_TRACE(variantName(variant));
        const std::string first = soakRun("7", variant);
        EXPECT_EQ(soakRun("7", variant), first);
        EXPECT_NE(soakRun("8", variant), first);
    }
}

// A report that cannot be written ends the run at once, with the reason, and never counts as a pass.
TEST(Soak, AReportThatCannotBeWrittenEndsTheRunWithTheReason)
{
    const struct {
        ChildOutput output;
        const char *file;
        const char *reason;
    } cases[] = {{ChildOutput::File, "/dev/full", "No space left on device"},
                 {ChildOutput::Closed, "", "Bad file descriptor"},
                 {ChildOutput::ReaderGone, "", "Broken pipe"}};
    for (const auto &[output, file, reason] : cases) {
        SCOPED_TRACE(reason);
        RunLimits limits;
        limits.output = output;
        limits.outputFile = file;
        // With 200 ticks the soak reports every 200 / 20 = 10 ticks, so the failed write shows at
        // tick 10.
        const RunResult run = runLimited({WAVES_SOAK, "7", "200", "shallows"}, "", limits);
        EXPECT_TRUE(run.exited && run.exitStatus == 1) << run.describe();
        EXPECT_TRUE(run.err.starts_with(std::string("waves-soak: cannot write the report to standard output: ") + reason))
            << run.err;
    }
}

TEST(Soak, RefusesAMalformedCommandLine)
{
    // In order: no arguments, no tick count, a seed that is no number, zero ticks, an unknown
    // variant, and a minus sign, which unsigned parsing rejects.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{}, {"1"}, {"x", "10"}, {"1", "0"}, {"1", "10", "ripples"}, {"1", "-5"}}) {
        std::vector<std::string> command = {WAVES_SOAK};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const RunResult run = runLimited(command, "", RunLimits{});
        EXPECT_TRUE(run.exited && run.exitStatus == 2) << run.describe();
        EXPECT_TRUE(run.err.starts_with("usage: waves-soak")) << run.err;
    }
}

} // namespace
} // namespace waves::testing
