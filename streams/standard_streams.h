#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace waves {

/// Puts /dev/null, opened the wrong way round, on standard input, output or error where they are closed, so
/// that no file the program opens takes their place: reading or writing them then fails with "Bad file
/// descriptor" instead of reaching that file.
void reserveClosedStandardDescriptors();

/// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with "File too large" instead of ending the process
/// by SIGXFSZ, so that it is reported like any other failed write.
void reportFileSizeLimitAsWriteError();

/// A buffered output stream buffer over a file descriptor that keeps the reason of the first failed write.
/// After a failure every later write fails too; nothing written is silently dropped.
class DescriptorOutput final : public std::streambuf {
public:
    /// Writes to fd, which stays open; nothing is written until the buffer fills or is flushed.
    explicit DescriptorOutput(int fd);
    DescriptorOutput(const DescriptorOutput &) = delete;
    DescriptorOutput &operator=(const DescriptorOutput &) = delete;

    /// The errno of the first failed write, 0 while every write has succeeded.
    int error() const { return m_error; }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char *text, std::streamsize count) override;
    int sync() override;

private:
    bool writeAll(const char *text, std::size_t count);
    bool drain();

    int m_fd;
    int m_error = 0;
    std::vector<char> m_buffer;
};

/// The reason of a failed write to standard output, with what it means when it is one of the common ones.
std::string standardOutputFault(int error);

} // namespace waves
