#include "picture/picture_loader.h"
#include "render/variant.h"
#include "tests/reliability/corpus_folder.h"
#include "tests/reliability/limited_run.h"
#include "tests/reliability/replay_drivers.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace waves::testing {
namespace {

class DriverCorpus : public ::testing::TestWithParam<Driver> {};

// Both drivers read every bitmap as start-up loads it: a run to its dump, or a stop at the image line with the
// one line that says why.
TEST_P(DriverCorpus, StartsTicksAndDumpsOrStopsAtTheImageLine)
{
    forEachEntry(corpusEntries(), [&](const CorpusEntry &entry, const std::string &path) {
        expectDriverReads(GetParam(), "image", path, entry);
    });
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, DriverCorpus, ::testing::ValuesIn(kDrivers), driverName);

// Only regular files are read: a device, a named pipe or a socket is refused at once, without a read that
// could wait for ever or never end.
TEST(DriverDevices, WhatIsNoRegularFileIsRefusedForWhatItIs)
{
    const CorpusFolder folder;
    const std::string fifo = (folder.path() / "fifo.bmp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string socketPath = (folder.path() / "socket.bmp").string();
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
    const struct {
        std::string path;
        const char *reason;
    } cases[] = {{"/dev/zero", "it is a device, not a file"},
                 {fifo, "it is a named pipe, not a file"},
                 {socketPath, "it is a socket, not a file"},
                 {folder.path().string(), "it is a directory, not a file"}};
    for (const Driver &driver : kDrivers) {
        for (const auto &entry : cases) {
            SCOPED_TRACE(driver.name() + " " + entry.path);
            const RunResult run = runLimited({driver.path}, "image " + entry.path + "\nstart\n", driverLimits());
            ASSERT_TRUE(run.exited) << run.describe();
            EXPECT_EQ(run.exitStatus, 1) << run.describe();
            EXPECT_TRUE(isFirstLineRefusalOf(run.err, entry.path, entry.reason));
        }
    }
    ::close(socketFd);
}

// A file larger than any picture is refused from its size alone; it is sparse, so it takes no disk.
TEST(DriverDevices, OversizedFileIsRefusedUnread)
{
    const CorpusFolder folder;
    const std::string path = (folder.path() / "oversized.bmp").string();
    std::filesystem::resize_file((std::ofstream(path), path), std::uint64_t{kMaxPictureMiB + 2} << 20);
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const RunResult run = runLimited({driver.path}, "image " + path + "\n", driverLimits());
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, 1) << run.describe();
        EXPECT_TRUE(isFirstLineRefusalOf(run.err, path, "the file is larger than..."));
    }
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

// How the driver reads and writes its standard streams, with the script that shows it and what must come of it.
struct StreamCase {
    const char *name;
    std::string script;       ///< fed on standard input; empty when the script is a file
    std::string scriptFile;   ///< the command-line argument, when not empty
    bool inputClosed = false;
    ChildOutput output = ChildOutput::Collected;
    std::string outputFile;
    std::string out;          ///< expected standard output, for collected output
    std::string err;          ///< expected standard error, after "DRIVER-replay: " where it begins with ": "
};

std::vector<StreamCase> streamCases()
{
    using namespace std::string_literals;
    const std::string state = "state damping=3f7d70a4 ";
    const std::string longComment = "#" + std::string(kMiB - 1, 'x');
    return {
        {"directory as script", "", "/", false, ChildOutput::Collected, "", "",
         ": cannot read script \"/\": it is a directory; give the script file\n"},
        {"closed input", "", "", true, ChildOutput::Collected, "", "",
         ": cannot read the script from standard input: Bad file descriptor (it is closed or not open for reading)\n"},
        {"endless script", "", "/dev/zero", false, ChildOutput::Collected, "", "", "line 1: line longer than 1 MiB\n"},
        {"longest lines", "start\n" + longComment + "\n" + longComment + "\r\ndump state\n" + longComment + "x\n",
         "", false, ChildOutput::Collected, "", state, "line 5: line longer than 1 MiB\n"},
        {"longest line with a carriage return", "start\ndump state\n" + longComment + "x\r\n", "", false,
         ChildOutput::Collected, "", state, "line 3: line longer than 1 MiB\n"},
        {"NUL byte", "start\ndump state\n# a\0 comment\ndump state\n"s, "", false,
         ChildOutput::Collected, "", state, "line 3: NUL byte at column 4\n"},
        {"full output", "start\ndump state\n", "", false, ChildOutput::File, "/dev/full", "",
         ": cannot write the dumps to standard output: No space left on device (there is no room left where standard "
         "output goes)\n"},
        {"closed output", "start\ndump mesh\n", "", false, ChildOutput::Closed, "", "",
         ": cannot write the dumps to standard output: Bad file descriptor (standard output is closed or not open for "
         "writing)\n"},
        {"reader gone", "start\ndump state\ndump mesh\n", "", false, ChildOutput::ReaderGone, "", "",
         ": cannot write the dumps to standard output: Broken pipe (whatever read standard output has stopped "
         "reading)\n"},
    };
}

void PrintTo(const StreamCase &streamCase, std::ostream *out)
{
    *out << streamCase.name;
}

using StreamDriverCase = std::tuple<StreamCase, Driver>;

class DriverStreams : public ::testing::TestWithParam<StreamDriverCase> {};

// Every failure to read the script or write the dumps ends the run with the reason and status 1, and the
// dumps before it stay printed.
TEST_P(DriverStreams, FailuresToReadOrWriteEndTheRunWithTheReason)
{
    const auto &[streamCase, driver] = GetParam();
    RunLimits limits = driverLimits();
    limits.inputClosed = streamCase.inputClosed;
    limits.output = streamCase.output;
    limits.outputFile = streamCase.outputFile;
    std::vector<std::string> command = {driver.path};
    if (!streamCase.scriptFile.empty())
        command.push_back(streamCase.scriptFile);
    const RunResult run = runLimited(command, streamCase.script, limits);
    ASSERT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exitStatus, 1) << run.describe();
    const std::string program = driver.name() + "-replay";
    EXPECT_EQ(run.err, streamCase.err.starts_with(": ") ? program + streamCase.err : streamCase.err);
    if (streamCase.output == ChildOutput::Collected) {
        EXPECT_TRUE(run.out.starts_with(streamCase.out)) << run.out.substr(0, 200);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), streamCase.out.empty() ? 0 : 1) << run.out.substr(0, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, DriverStreams,
                         ::testing::Combine(::testing::ValuesIn(streamCases()), ::testing::ValuesIn(kDrivers)),
                         [](const ::testing::TestParamInfo<StreamDriverCase> &info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name();
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// With SIGPIPE at its default, a reader of the dumps that goes away ends the run by that signal and nothing else,
// as it ends any program in a pipeline.
TEST(DriverStreamsSignal, AReaderGoneEndsTheRunQuietlyBySigpipe)
{
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        RunLimits limits = driverLimits();
        limits.output = ChildOutput::ReaderGoneSignalling;
        const RunResult run = runLimited({driver.path}, "start\ndump state\ndump mesh\n", limits);
        EXPECT_FALSE(run.exited) << run.describe();
        EXPECT_EQ(run.signal, SIGPIPE) << run.describe();
        EXPECT_EQ(run.err, "");
    }
}

// The least address space, in steps of 8 MiB, in which the driver starts, draws and dumps; 0 when none up to
// 1 GiB does.
std::uint64_t leastAddressSpace(const Driver &driver)
{
    constexpr std::uint64_t kStep = std::uint64_t{8} << 20;
    for (std::uint64_t limit = 4 * kStep; limit <= kDriverAddressSpace; limit += kStep) {
        RunLimits limits = driverLimits();
        limits.addressSpaceBytes = limit;
        const RunResult run = runLimited({driver.path}, "start\ndraw force\ndump state\n", limits);
        if (run.exited && run.exitStatus == 0)
            return limit;
    }
    return 0;
}

// Memory running out is said as such. With just enough address space to run, an endless script line ends with
// its own message, as the line is never held whole; 48 MiB of queued random values do not fit.
TEST(DriverMemory, RunningOutIsReportedAndAnEndlessLineNeedsNoMore)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than any limit allows";
    std::string values = "random";
    while (values.size() + 3 <= kMiB)
        values += " 0";
    values += '\n';
    std::string script = "start\n";
    for (int i = 0; i < 24; ++i)
        script += values;
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        RunLimits limits = driverLimits();
        limits.addressSpaceBytes = leastAddressSpace(driver) + (std::uint64_t{8} << 20);
        ASSERT_GT(limits.addressSpaceBytes, std::uint64_t{8} << 20) << "the driver never started";

        const RunResult endless = runLimited({driver.path, "/dev/zero"}, "", limits);
        ASSERT_TRUE(endless.exited) << endless.describe();
        EXPECT_EQ(endless.err, "line 1: line longer than 1 MiB\n");

        const RunResult run = runLimited({driver.path}, script, limits);
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, 1) << run.describe();
        EXPECT_TRUE(run.err.starts_with("line ") && run.err.ends_with(": out of memory\n")) << run.err;
    }
}

} // namespace
} // namespace waves::testing
