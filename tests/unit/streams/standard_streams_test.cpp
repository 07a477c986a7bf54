// The headless programs' standard streams: a buffered output that keeps the reason of its first failed write, the
// reasons said for what they mean there, closed descriptors held, and a size limit that fails a write instead of
// ending the process. What changes the process's own descriptors or limits runs in a child of its own.
#include "streams/standard_streams.h"
#include "tests/support/folder_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

namespace waves {
namespace {

// Text larger than the buffer, so that it goes out in more than one write.
std::string longText()
{
    std::string text;
    for (int i = 0; text.size() < 200'000; ++i)
        text += std::to_string(i) + '\n';
    return text;
}

// Nothing reaches the descriptor until a flush; then everything does, in order, a piece larger than the buffer
// among it.
TEST(DescriptorOutput, WritesEverythingInOrderOnFlushAndNothingBefore)
{
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "out";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    DescriptorOutput buffer(fd);
    std::ostream out(&buffer);
    out << "first line\n";
    EXPECT_EQ(contentOf(path), "");
    const std::string text = longText();
    out << text << "last line\n" << std::flush;
    ::close(fd);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(buffer.error(), 0);
    EXPECT_TRUE(contentOf(path) == "first line\n" + text + "last line\n") << "the file differs from what was written";
}

// A descriptor left non-blocking by whoever opened it makes writes wait for the reader instead of failing.
TEST(DescriptorOutput, WaitsForTheReaderOfANonBlockingPipe)
{
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::fcntl(pipe[1], F_SETFL, O_NONBLOCK), 0);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) != 0;) {
            if (got > 0)
                received.append(chunk, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
            ::usleep(100);
        }
    });
    const std::string text = longText();
    {
        DescriptorOutput buffer(pipe[1]);
        std::ostream out(&buffer);
        out << text << std::flush;
        EXPECT_TRUE(out.good());
        EXPECT_EQ(buffer.error(), 0);
    }
    ::close(pipe[1]);
    reader.join();
    ::close(pipe[0]);
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes arrived";
}

// The first failure's reason stays, and every write after it fails too: nothing is dropped without a failure.
TEST(DescriptorOutput, KeepsTheFirstFailuresReasonAndFailsEveryLaterWrite)
{
    const struct {
        const char *file;
        int flags;
        int error;
    } cases[] = {{"/dev/full", O_WRONLY, ENOSPC}, {"/dev/null", O_RDONLY, EBADF}};
    for (const auto &[file, flags, error] : cases) {
        SCOPED_TRACE(file);
        const int fd = ::open(file, flags);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        DescriptorOutput buffer(fd);
        std::ostream out(&buffer);
        out << "line\n" << std::flush;
        EXPECT_TRUE(out.bad());
        EXPECT_EQ(buffer.error(), error);
        for (const std::string &text : {std::string("x"), longText()}) {
            out.clear();
            out << text;
            EXPECT_TRUE(out.bad()) << "a write of " << text.size() << " bytes after the failure";
            EXPECT_EQ(buffer.error(), error);
        }
        ::close(fd);
    }
}

TEST(StandardOutputFault, SaysWhatTheCommonReasonsMeanForStandardOutput)
{
    const std::pair<int, std::string> cases[] = {
        {EBADF, "Bad file descriptor (standard output is closed or not open for writing)"},
        {EPIPE, "Broken pipe (whatever read standard output has stopped reading)"},
        {ENOSPC, "No space left on device (there is no room left where standard output goes)"},
        {EFBIG, "File too large (standard output goes to a file that has reached the size limit of this process)"},
        {EIO, "Input/output error"},
    };
    for (const auto &[error, text] : cases) {
        SCOPED_TRACE(error);
        EXPECT_EQ(standardOutputFault(error), text);
    }
}

// The access mode of descriptor fd, or -1 with errno when it is closed.
int accessModeOf(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 ? -1 : flags & O_ACCMODE;
}

// In a child: closes standard input and output, holds them, and exits with 0 when reading and writing them fail
// as on closed descriptors, standard error is the same file as before and the next file opened takes a new number.
[[noreturn]] void holdClosedDescriptorsAndExit()
{
    struct stat errorBefore {};
    ::fstat(2, &errorBefore);
    ::close(0);
    ::close(1);
    reserveClosedStandardDescriptors();
    const bool held = accessModeOf(0) == O_WRONLY && accessModeOf(1) == O_RDONLY;
    char byte = 0;
    const bool readFails = ::read(0, &byte, 1) < 0 && errno == EBADF;
    const bool writeFails = ::write(1, "x", 1) < 0 && errno == EBADF;
    struct stat errorAfter {};
    ::fstat(2, &errorAfter);
    const bool errorKept = errorAfter.st_ino == errorBefore.st_ino && errorAfter.st_dev == errorBefore.st_dev;
    const int next = ::open("/dev/null", O_RDONLY);
    std::_Exit(held && readFails && writeFails && errorKept && next > 2 ? 0 : 1);
}

// Closed standard descriptors get /dev/null the wrong way round, so that reading or writing them fails as on a
// closed one and the next file opened does not take their number; an open one is left as it is.
TEST(StandardDescriptors, ClosedOnesAreHeldByDevNullOpenedTheWrongWayRound)
{
    EXPECT_EXIT(holdClosedDescriptorsAndExit(), ::testing::ExitedWithCode(0), "");
}

// In a child: writes past a file-size limit of 4 KiB and exits with 0 when the output's reason is EFBIG.
[[noreturn]] void writePastTheLimitAndExit(const std::filesystem::path &path)
{
    reportFileSizeLimitAsWriteError();
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    DescriptorOutput buffer(fd);
    std::ostream out(&buffer);
    out << longText() << std::flush;
    std::_Exit(buffer.error() == EFBIG ? 0 : 1);
}

// Past the file-size limit a write fails with "File too large", which the output keeps as its reason, instead of
// SIGXFSZ ending the process.
TEST(FileSizeLimit, AWritePastItFailsInsteadOfEndingTheProcess)
{
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "limited";
    EXPECT_EXIT(writePastTheLimitAndExit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::filesystem::file_size(path), 4096u);
}

} // namespace
} // namespace waves
