/*
 * Records a session as script text. Lines gather in m_pending until start or tick hands them as
 * one block to keep, which writes them to the file, if there is one, and adds them to m_kept up to
 * the memory bound. The two stores fail apart: a write error ends only the file, a full memory
 * only m_kept, and either leaves a notice for takeNotice.
 */
#include "replay/session_recorder.h"

#include "quoting/quoted_word.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace waves {

namespace {

// Writes all of text to fd; the errno of the failure, or 0.
int writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        // write may take only part of the text; the loop then goes on with the remainder.
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

} // namespace

SessionRecorder::SessionRecorder(const std::string &comment, std::size_t memoryBound) : m_memoryBound(memoryBound)
{
    std::size_t at = 0;
    while (at <= comment.size()) {
        // The last line has no line feed, so npos is brought down to the size; at then becomes
        // size + 1 and ends the loop.
        const std::size_t end = std::min(comment.find('\n', at), comment.size());
        line("# " + comment.substr(at, end - at));
        at = end + 1;
    }
}

SessionRecorder::~SessionRecorder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SessionRecorder::writeTo(int fd, std::string name)
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The recorder owns fd from here on and closes it when it is replaced, when a write fails or
    // in the destructor.
    m_fd = fd;
    m_fileName = std::move(name);
    // Pending lines are left out, since the next start or tick writes them; here they would appear
    // twice.
    writeToFile(m_kept);
}

void SessionRecorder::writeToFile(std::string_view lines)
{
    if (const int error = writeAll(m_fd, lines); error != 0) {
        m_notice = "cannot write the recording to " + quotedWord(m_fileName) + ": " + std::strerror(error) +
                   "; it is no longer written there, and the session goes on";
        ::close(m_fd);
        // With -1, keep skips the file and the destructor does not close the descriptor again.
        m_fd = -1;
    }
}

void SessionRecorder::line(const std::string &text)
{
    m_pending += text;
    m_pending += '\n';
}

void SessionRecorder::start()
{
    line("start");
    keep(std::exchange(m_pending, {}), false);
}

void SessionRecorder::tick(std::span<const float> randomValues)
{
    if (!randomValues.empty()) {
        std::string values = "random";
        char pattern[16];
        for (const float value : randomValues) {
            // The bit pattern keeps the float exact: 0.5 becomes 0x3f000000, in the eight digits
            // that parseRandomValue demands.
            std::snprintf(pattern, sizeof pattern, " 0x%08x", std::bit_cast<std::uint32_t>(value));
            values += pattern;
        }
        line(values);
    }
    line("tick");
    keep(std::exchange(m_pending, {}), true);
}

void SessionRecorder::keep(const std::string &lines, bool isTick)
{
    // One write a tick: a file cut short by a crash or a kill ends with the last whole tick.
    if (m_fd >= 0)
        writeToFile(lines);
    // Once full, memory stays closed even to a smaller block that would fit, as that would leave a
    // gap in the script.
    if (m_memoryFull)
        return;
    if (m_kept.size() + lines.size() > m_memoryBound) {
        m_memoryFull = true;
        // Twenty ticks a second.
        m_notice = "the recording of this session has reached its bound of " + std::to_string(m_memoryBound >> 20) +
                   " MiB and stops after its first " + std::to_string(m_keptTicks / 20) +
                   " s; the water goes on, and Save session and Save movie keep what was recorded (start the "
                   "program with --record FILE to record a whole session into a file)";
        return;
    }
    m_kept += lines;
    m_keptTicks += isTick;
}

std::string SessionRecorder::text() const
{
    // After the bound is reached, pending lines would follow dropped ticks, so they are left out.
    return m_memoryFull ? m_kept : m_kept + m_pending;
}

std::optional<std::string> SessionRecorder::takeNotice()
{
    if (m_notice.empty())
        return std::nullopt;
    return std::exchange(m_notice, {});
}

std::string SessionRecorder::floatText(float value)
{
    // The shortest decimal that reads back as the same float.
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    return std::string(digits, end);
}

} // namespace waves
