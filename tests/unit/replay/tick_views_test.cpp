/*
 * Runs countTicks on real file descriptors: each script text is written to a temporary folder,
 * opened read-only and moved to an offset before the call. The count covers the lines from that
 * offset to the end, and the offset must be the same afterwards, so a reader can go on where it
 * stood. A pipe, which cannot seek, gives no count.
 */
#include "replay/tick_views.h"

#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace waves {
namespace {

// The ticks of a script file as the progress line counts them: lines whose command is tick, from the offset on.
TEST(CountTicks, CountsLinesWhoseCommandIsTick)
{
    struct Case {
        const char *name;
        std::string text;
        long skipped; // bytes read already
        long ticks;
    };
    // In the last case the 5 skipped bytes are the whole first line with its line feed, so two of
    // three ticks remain.
    const Case cases[] = {
        {"none", "start\ndump state\n", 0, 0},
        {"plain", "start\ntick\ntick\n", 0, 2},
        {"blanks and a CR", "  tick\n\ttick \r\ntick\r\n", 0, 3},
        {"last line without a line feed", "tick\ntick", 0, 2},
        {"other words", "ticks\n# tick\nrandom 0.5 tick\nticktock\n tic\n", 0, 0},
        {"from the offset on", "tick\ntick\ntick\n", 5, 2},
    };
    const TemporaryFolder folder;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = (folder.path() / "script").string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // open reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << test.text;
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::lseek(fd, test.skipped, SEEK_SET), test.skipped);
        EXPECT_EQ(countTicks(fd), test.ticks);
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), test.skipped);
        ::close(fd);
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(countTicks(pipeEnds[0]), std::nullopt);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

} // namespace
} // namespace waves
