#include "tests/reliability/limited_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace waves::testing {

namespace {

// timeout's exit status for a command it ended at the time limit.
constexpr int kTimedOutStatus = 124;

void closeIfOpen(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// env NAME=VALUE... timeout --kill-after=5 SECONDS [prlimit [--as=BYTES] [--fsize=BYTES] --] COMMAND...
std::vector<std::string> commandWithin(const std::vector<std::string> &command, const RunLimits &limits)
{
    std::vector<std::string> full = {"env"};
    full.insert(full.end(), limits.extraEnvironment.begin(), limits.extraEnvironment.end());
    // TERM first, so that a sanitizer can still report where the run was; KILL when that does not end it.
    full.insert(full.end(), {"timeout", "--kill-after=5", std::to_string(limits.wallClock.count())});
    if (limits.addressSpaceBytes > 0 || limits.fileSizeBytes > 0) {
        full.push_back("prlimit");
        if (limits.addressSpaceBytes > 0)
            full.push_back("--as=" + std::to_string(limits.addressSpaceBytes));
        if (limits.fileSizeBytes > 0)
            full.push_back("--fsize=" + std::to_string(limits.fileSizeBytes));
        full.push_back("--");
    }
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

} // namespace

std::string RunResult::describe() const
{
    std::string text;
    if (killedForTime)
        text = "killed after the time limit";
    else if (exited)
        text = "exit status " + std::to_string(exitStatus);
    else
        text = "ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return text + "; stderr: \"" + err.substr(0, 2000) + "\"";
}

RunResult runLimited(const std::vector<std::string> &command, const std::string &input, const RunLimits &limits)
{
    std::signal(SIGPIPE, SIG_IGN); // a child that exits before reading all its input must not end us

    std::vector<std::string> arguments = commandWithin(command, limits);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return {false, -1, 0, false, "", std::string("pipe failed: ") + std::strerror(errno)};
    // Closed before the child exists, so no process ever holds the reading end.
    const bool readerGone = limits.output == ChildOutput::ReaderGone || limits.output == ChildOutput::ReaderGoneSignalling;
    if (readerGone)
        closeIfOpen(out[0]);

    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                ::close(fd);
        return {false, -1, 0, false, "", std::string("fork failed: ") + std::strerror(errno)};
    }
    if (pid == 0) {
        // Ignored signals stay ignored across exec: the command gets the default unless its reader is to be gone,
        // where writes must fail with EPIPE instead of ending it.
        std::signal(SIGPIPE, limits.output == ChildOutput::ReaderGone ? SIG_IGN : SIG_DFL);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                ::close(fd);
        if (limits.inputClosed)
            ::close(0);
        if (limits.output == ChildOutput::Closed)
            ::close(1);
        if (limits.output == ChildOutput::File) {
            const int file = ::open(limits.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || ::dup2(file, 1) < 0)
                ::_exit(126);
            ::close(file);
        }
        ::execvp(argv[0], argv.data());
        const char message[] = "exec of env failed\n";
        (void)!::write(2, message, sizeof message - 1);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    int toChild = in[1], fromOut = out[0], fromErr = err[0];
    ::fcntl(toChild, F_SETFL, O_NONBLOCK);
    if (limits.output != ChildOutput::Collected)
        closeIfOpen(fromOut);

    // No deadline here: timeout ends the command, and with it both outputs.
    RunResult result;
    std::size_t written = 0;
    if (input.empty() || limits.inputClosed)
        closeIfOpen(toChild);
    while (fromOut >= 0 || fromErr >= 0) {
        pollfd fds[3] = {{fromOut, POLLIN, 0}, {fromErr, POLLIN, 0}, {toChild, POLLOUT, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            int &fd = i == 0 ? fromOut : fromErr;
            if (fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got > 0)
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
                else if (got == 0 || errno != EINTR)
                    closeIfOpen(fd);
            }
        }
        if (toChild >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = ::write(toChild, input.data() + written, input.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                closeIfOpen(toChild);
        }
    }
    closeIfOpen(toChild);
    closeIfOpen(fromOut);
    closeIfOpen(fromErr);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kTimedOutStatus) {
        result.killedForTime = true;
    } else if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace waves::testing
