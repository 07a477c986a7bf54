/*
 * Cuts a descriptor's bytes into lines through one fixed buffer. next consumes the unread bytes
 * from m_start to m_end and calls refill when they run out before a line feed. The end of input
 * sets m_ended, after which next returns false without reading again.
 */
#include "replay/script_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace waves {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

} // namespace

ScriptReader::ScriptReader(int fd, std::size_t longestLine) : m_fd(fd), m_cut(longestLine + 2), m_buffer(kBufferBytes) {}

bool ScriptReader::refill()
{
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got > 0) {
            m_start = 0;
            m_end = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            m_ended = true;
            return false;
        }
        if (errno == EBADF)
            throw ScriptReadError(std::string(std::strerror(errno)) + " (it is closed or not open for reading)");
        // A signal can interrupt read before it delivers a byte; the loop then simply tries again.
        if (errno != EINTR)
            throw ScriptReadError(std::strerror(errno));
    }
}

bool ScriptReader::next(std::string &line)
{
    line.clear();
    if (m_ended)
        return false;
    for (;;) {
        const char *begin = m_buffer.data() + m_start;
        const auto *feed = static_cast<const char *>(std::memchr(begin, '\n', m_end - m_start));
        const std::size_t available = (feed ? static_cast<std::size_t>(feed - begin) : m_end - m_start);
        // line never grows past m_cut, so this unsigned difference cannot wrap.
        line.append(begin, std::min(available, m_cut - line.size()));
        if (feed) {
            m_start += available + 1;
            return true;
        }
        m_start = m_end;
        if (line.size() == m_cut)
            return true; // the caller refuses the line; nothing more of it is kept
        // Bytes left without a line feed count as the last line; the call after it returns false.
        if (!refill())
            return !line.empty();
    }
}

} // namespace waves
