#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace waves::testing {

/// Where a child's standard output goes.
enum class ChildOutput {
    Collected,  ///< a pipe read into RunResult::out
    Closed,     ///< no descriptor 1 at all
    ReaderGone, ///< a pipe that nothing reads any more: writes fail with EPIPE, as SIGPIPE is ignored
    File,       ///< the file RunLimits::outputFile, opened for writing (/dev/full, say)
};

/// Bounds for a child process, and how its standard streams are set up.
struct RunLimits {
    std::chrono::milliseconds wallClock{std::chrono::seconds(60)}; ///< killed when it runs longer
    std::uint64_t addressSpaceBytes = 0;                           ///< 0: no address-space limit
    std::string workingDirectory;                                  ///< empty: the current one
    std::vector<std::string> extraEnvironment;                     ///< NAME=VALUE entries added to ours
    bool inputClosed = false;                                      ///< no descriptor 0; the input is not fed
    ChildOutput output = ChildOutput::Collected;
    std::string outputFile;                                        ///< for ChildOutput::File
};

/// How a child process ended and what it wrote.
struct RunResult {
    bool exited = false;   ///< ended by exit, with exitStatus
    int exitStatus = -1;
    int signal = 0;        ///< the signal that ended it, 0 when it exited
    bool killedForTime = false;
    std::string out;
    std::string err;

    /// One line for failure messages.
    std::string describe() const;
};

/// Runs program with its arguments, feeding input on standard input and collecting both outputs,
/// within the limits.
RunResult runLimited(const std::vector<std::string> &command, const std::string &input, const RunLimits &limits);

/// Whether this build runs under AddressSanitizer, which reserves far more address space than any limit allows.
bool underAddressSanitizer();

} // namespace waves::testing
