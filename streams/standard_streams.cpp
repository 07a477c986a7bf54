/*
 * Buffers output for a file descriptor and keeps the errno of the first write that fails, which
 * standardOutputFault turns into text. Short texts collect in the buffer; a full buffer, a flush
 * or a text too long for the room left goes through writeAll. Destruction does not flush, so the
 * owner has to flush first and then look at error(). The two process-wide functions affect only
 * later opens and writes, so they belong at start-up.
 */
#include "streams/standard_streams.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace waves {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

} // namespace

void reserveClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open takes the lowest free descriptor, which is fd, as the lower ones are open by now.
        const int taken = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (taken >= 0 && taken != fd)
            ::close(taken);
    }
}

void reportFileSizeLimitAsWriteError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

DescriptorOutput::DescriptorOutput(int fd) : m_fd(fd), m_buffer(kBufferBytes)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

bool DescriptorOutput::writeAll(const char *text, std::size_t count)
{
    while (count > 0 && m_error == 0) {
        // write may take only part: if it takes 4 of 10 bytes, the next round offers the other 6.
        const ssize_t put = ::write(m_fd, text, count);
        if (put >= 0) {
            text += put;
            count -= static_cast<std::size_t>(put);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A descriptor left non-blocking by whoever opened it: wait until the reader takes more.
            pollfd ready{m_fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            m_error = errno;
        }
    }
    // With count 0 this still reports an earlier failure, so flushing an empty buffer fails as
    // well.
    return m_error == 0;
}

bool DescriptorOutput::drain()
{
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return written;
}

int DescriptorOutput::overflow(int c)
{
    if (!drain())
        return traits_type::eof();
    // An eof argument asks for the drain alone; not_eof then returns a value that does not read as
    // failure.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutput::xsputn(const char *text, std::streamsize count)
{
    // A failed drain leaves the buffer empty, so without this check a short text would be accepted
    // after the error.
    if (m_error != 0)
        return 0;
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (count <= room) {
        traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
        // count is at most the buffer's 65536 bytes here, so it fits pbump's int.
        pbump(static_cast<int>(count));
        return count;
    }
    // Too big for what is left: what is buffered goes first, then the text itself, unbuffered.
    if (!drain() || !writeAll(text, static_cast<std::size_t>(count)))
        return 0;
    return count;
}

int DescriptorOutput::sync()
{
    return drain() ? 0 : -1;
}

std::string standardOutputFault(int error)
{
    std::string text = std::strerror(error);
    if (error == EBADF)
        text += " (standard output is closed or not open for writing)";
    else if (error == EPIPE)
        text += " (whatever read standard output has stopped reading)";
    else if (error == ENOSPC)
        text += " (there is no room left where standard output goes)";
    else if (error == EFBIG)
        text += " (standard output goes to a file that has reached the size limit of this process)";
    return text;
}

} // namespace waves
