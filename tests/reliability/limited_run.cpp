#include "tests/reliability/limited_run.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <string_view>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace waves::testing {

namespace {

using Clock = std::chrono::steady_clock;

void closeIfOpen(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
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

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

RunResult runLimited(const std::vector<std::string> &command, const std::string &input, const RunLimits &limits)
{
    std::signal(SIGPIPE, SIG_IGN); // a child that exits before reading all its input must not end us

    // Ours, with the extra entries replacing any of the same name.
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view current(*entry);
        const std::string_view name = current.substr(0, current.find('=') + 1);
        const bool replaced = std::any_of(limits.extraEnvironment.begin(), limits.extraEnvironment.end(),
                                          [&](const std::string &extra) { return extra.starts_with(name); });
        if (!replaced)
            environment.emplace_back(current);
    }
    environment.insert(environment.end(), limits.extraEnvironment.begin(), limits.extraEnvironment.end());
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = command;
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return {false, -1, 0, false, "", std::string("pipe failed: ") + std::strerror(errno)};
    // Closed before the child exists, so no process ever holds the reading end.
    if (limits.output == ChildOutput::ReaderGone)
        closeIfOpen(out[0]);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0); // its own group, so a kill reaches anything it started
        if (limits.addressSpaceBytes > 0) {
            const rlimit limit{limits.addressSpaceBytes, limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (!limits.workingDirectory.empty() && ::chdir(limits.workingDirectory.c_str()) != 0)
            ::_exit(126);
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
        ::execvpe(argv[0], argv.data(), envp.data());
        const char message[] = "exec failed\n";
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

    RunResult result;
    const Clock::time_point deadline = Clock::now() + limits.wallClock;
    std::size_t written = 0;
    if (input.empty() || limits.inputClosed)
        closeIfOpen(toChild);
    while (fromOut >= 0 || fromErr >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            ::kill(-pid, SIGKILL);
            result.killedForTime = true;
            break;
        }
        pollfd fds[3] = {{fromOut, POLLIN, 0}, {fromErr, POLLIN, 0}, {toChild, POLLOUT, 0}};
        if (::poll(fds, 3, static_cast<int>(std::min<long long>(left, 1000))) < 0 && errno != EINTR)
            break;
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
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return result;
        if (Clock::now() >= deadline && !result.killedForTime) {
            ::kill(-pid, SIGKILL);
            result.killedForTime = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace waves::testing
