// A script read one line at a time from a descriptor: its lines without their line feeds, a last line without
// one, a line longer than the limit cut just past it, and a failed read said with its reason.
#include "replay/script_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace waves {
namespace {

// The lines the reader gives for the text fed through a pipe, with lines cut past longestLine.
std::vector<std::string> linesOf(const std::string &text, std::size_t longestLine)
{
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t put = ::write(pipe[1], text.data() + at, text.size() - at);
            if (put <= 0)
                break;
            at += static_cast<std::size_t>(put);
        }
        ::close(pipe[1]);
    });
    std::vector<std::string> lines;
    ScriptReader reader(pipe[0], longestLine);
    for (std::string line; reader.next(line);) {
        lines.push_back(line);
        if (lines.size() > 100)
            break;
    }
    writer.join();
    ::close(pipe[0]);
    return lines;
}

TEST(ScriptReader, GivesEachLineWithoutItsLineFeed)
{
    using Lines = std::vector<std::string>;
    const struct {
        const char *name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"nothing", "", {}},
        {"one line", "start\n", {"start"}},
        {"a last line without a line feed", "start\ntick", {"start", "tick"}},
        {"empty lines", "\n\nstart\n\n", {"", "", "start", ""}},
        {"carriage returns kept", "start\r\ntick\r\n", {"start\r", "tick\r"}},
        {"a NUL byte kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const auto &[name, text, lines] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(linesOf(text, 10), lines);
    }
}

// A line at the limit stays whole; a longer one is cut two bytes past it, its carriage return or not, and nothing
// more of it is held, however long it is; lines across the reader's buffer are whole.
TEST(ScriptReader, CutsALineLongerThanTheLimitJustPastIt)
{
    const std::string longest(1000, 'x');
    const std::string endless(300'000, 'y');
    const std::string across = std::string(70'000, 'z');
    EXPECT_EQ(linesOf(longest + "\n" + longest + "\r\ntick\n", 1000),
              (std::vector<std::string>{longest, longest + "\r", "tick"}));
    const std::vector<std::string> cut = linesOf(endless + "\n", 1000);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.front(), std::string(1002, 'y'));
    EXPECT_EQ(linesOf(across + "\n" + across + "\n", 100'000), (std::vector<std::string>{across, across}));
}

// What reading a line from the descriptor throws, or "read a line".
std::string readFailureOf(int fd)
{
    ScriptReader reader(fd, 10);
    std::string line;
    try {
        reader.next(line);
        return "read a line";
    } catch (const ScriptReadError &error) {
        return error.what();
    }
}

TEST(ScriptReader, AFailedReadIsSaidWithItsReason)
{
    const int output = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(output, 0);
    EXPECT_EQ(readFailureOf(output), "Bad file descriptor (it is closed or not open for reading)");
    ::close(output);
    const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(readFailureOf(folder), "Is a directory");
    ::close(folder);
}

} // namespace
} // namespace waves
