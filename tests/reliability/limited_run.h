#pragma once

// Runs a command the way the reliability tests judge it: a script fed on its standard input, its standard
// output and standard error collected apart, and how it ended, by exit status or by signal. Those are what
// `timeout` and `prlimit` cannot give a test; the limits themselves are theirs: `timeout` ends a run that takes
// too long together with everything it started, `prlimit` bounds the address space and the size of files
// written, `env` adds to the environment.

#include "tests/support/address_sanitizer.h"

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
    ReaderGoneSignalling, ///< the same with SIGPIPE at its default, which ends a writer as in any pipeline
    File,       ///< the file RunLimits::outputFile, opened for writing (/dev/full, say)
};

/// Bounds for a child process, and how its standard streams are set up.
struct RunLimits {
    std::chrono::seconds wallClock{60};         ///< ended by timeout when it runs longer
    std::uint64_t addressSpaceBytes = 0;        ///< 0: no address-space limit
    std::uint64_t fileSizeBytes = 0;            ///< 0: no limit on the size of the files it writes
    std::vector<std::string> extraEnvironment;  ///< NAME=VALUE entries added to ours, replacing any of the same name
    bool inputClosed = false;                   ///< no descriptor 0; the input is not fed
    ChildOutput output = ChildOutput::Collected;
    std::string outputFile;                     ///< for ChildOutput::File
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

} // namespace waves::testing
