#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace waves {

/// The script could not be read; the message gives the reason.
class ScriptReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a script from a file descriptor one line at a time, holding at most one line and one buffer:
/// a line longer than the limit is handed on cut after limit + 2 bytes (enough to tell that it was longer
/// with or without a carriage return), and nothing beyond that is read into memory.
class ScriptReader {
public:
    /// Reads fd, which stays open; lines longer than longestLine bytes are cut as above.
    ScriptReader(int fd, std::size_t longestLine);

    /// The next line without its line feed; false once the input has ended. A last line without a line feed
    /// counts when it is not empty. Throws ScriptReadError with the system's reason when a read fails.
    bool next(std::string &line);

private:
    bool refill();

    int m_fd;
    std::size_t m_cut;
    std::vector<char> m_buffer;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
};

} // namespace waves
