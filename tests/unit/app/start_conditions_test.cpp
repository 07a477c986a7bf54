// What is checked before the window system starts: a scale factor the window can be seen at, and the files,
// threads and address space the toolkit needs, a soft limit on files raised where it may be.
#include "app/start_conditions.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace waves {
namespace {

// The tail shared by every expected fault; it follows the closing quote of the value, hence the
// leading space.
const std::string kScaleAdvice = " cannot be used: the window would be too small to see or larger than any screen; set "
                                 "it to a number from 0.1 to 16, or unset it";

TEST(ScaleFactorFault, TakesANumberAsTheToolkitReadsItWithinTheRange)
{
    // Copied into a string at once, because setenv and unsetenv below may invalidate the pointer
    // getenv returned. The optional keeps a variable that was unset apart from one that was empty.
    const char *before = std::getenv("QT_SCALE_FACTOR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    // Longer than a fault quotes: of these 50 characters the message is expected to show the first
    // 40.
    const std::string longText(50, '7');
    const struct {
        std::optional<std::string> given;
        std::optional<std::string> fault;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
        {" 2\t", std::nullopt},
        {"+1.5", std::nullopt},
        {"0.1", std::nullopt},
        {"16", std::nullopt},
        {"0.09", "QT_SCALE_FACTOR=\"0.09\"" + kScaleAdvice},
        {"16.01", "QT_SCALE_FACTOR=\"16.01\"" + kScaleAdvice},
        {"-2", "QT_SCALE_FACTOR=\"-2\"" + kScaleAdvice},
        {"2x", "QT_SCALE_FACTOR=\"2x\"" + kScaleAdvice},
        {"++2", "QT_SCALE_FACTOR=\"++2\"" + kScaleAdvice},
        {"nan", "QT_SCALE_FACTOR=\"nan\"" + kScaleAdvice},
        {"inf", "QT_SCALE_FACTOR=\"inf\"" + kScaleAdvice},
        {" ", "QT_SCALE_FACTOR=\" \"" + kScaleAdvice},
        {longText, "QT_SCALE_FACTOR=\"" + longText.substr(0, 40) + "\"" + kScaleAdvice},
    };
    for (const auto &scaleCase : cases) {
        SCOPED_TRACE(scaleCase.given.value_or("unset"));
        if (scaleCase.given)
            ::setenv("QT_SCALE_FACTOR", scaleCase.given->c_str(), 1);
        else
            ::unsetenv("QT_SCALE_FACTOR");
        EXPECT_EQ(scaleFactorFault(), scaleCase.fault);
    }
    // The checks in the loop do not end the test when they fail, so the variable is put back for
    // later tests either way.
    if (saved)
        ::setenv("QT_SCALE_FACTOR", saved->c_str(), 1);
    else
        ::unsetenv("QT_SCALE_FACTOR");
}

TEST(ResourceShortage, SaysWhichLimitLeavesTooFewThreadsOrTooLittleAddressSpace)
{
    // 1 GiB, the 1024 MiB of the message. One byte less is reported as 1023 MiB, since the figure
    // is rounded down.
    const std::uint64_t needed = std::uint64_t{1} << 30;
    ThreadRoom room;
    EXPECT_EQ(resourceShortage(room), std::nullopt);
    // Exactly at both limits, three threads and 1 GiB, is still enough.
    room.threadsLeft = 3;
    room.addressSpace = needed;
    EXPECT_EQ(resourceShortage(room), std::nullopt);
    room.threadsLeft = 2;
    EXPECT_EQ(resourceShortage(room),
              "cannot start: this user may start only 2 more threads or processes under the process limit (ulimit -u), "
              "and the window system needs 3; raise the limit or end other programs of this user, and start it again");
    // No thread count again, so that address space alone falls short.
    room.threadsLeft = std::nullopt;
    room.addressSpace = needed - 1;
    EXPECT_EQ(resourceShortage(room),
              "cannot start: this process may use only 1023 MiB of address space (ulimit -v), and the window system "
              "with OpenGL needs 1024 MiB; raise the limit and start it again");
}

// In a child: a limit on open files of soft, hard; exits with 0 when resourceShortage says it is short of files
// as expected (shortOfFiles), or says nothing and has raised the soft limit to what it needs.
[[noreturn]] void fileLimitAndExit(rlim_t soft, rlim_t hard, bool shortOfFiles)
{
    const rlimit limit{soft, hard};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // A room as constructed reports no shortage of its own, so what is said here can only be about
    // files.
    const std::optional<std::string> shortage = resourceShortage(ThreadRoom{});
    rlimit now{};
    ::getrlimit(RLIMIT_NOFILE, &now);
    const std::string said = "cannot start: this process may open only " + std::to_string(soft) + " files (ulimit -n)";
    // Short of files, the message must quote the soft limit as it was set. Otherwise the soft
    // limit must have grown without passing the hard one: from 12 to somewhere in 13..4096.
    const bool asExpected = shortOfFiles ? shortage && shortage->starts_with(said) &&
                                               shortage->ends_with("; raise the limit and start it again")
                                         : !shortage && now.rlim_cur > soft && now.rlim_cur <= hard;
    if (!asExpected && shortage)
        std::fprintf(stderr, "%s\n", shortage->c_str());
    // Ends the child at once, without running exit handlers or static destructors inherited from
    // the test program.
    std::_Exit(asExpected ? 0 : 1);
}

// Each case runs in a child process, since a lowered hard limit cannot be raised again without
// privilege and would hold for the tests after it. With 12 and 12 there is no room to raise the
// soft limit; with 12 and 4096 there is.
TEST(ResourceShortage, RaisesASoftLimitOnFilesAsFarAsItMayAndSaysWhenThatIsTooFew)
{
    EXPECT_EXIT(fileLimitAndExit(12, 12, true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(fileLimitAndExit(12, 4096, false), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace waves
