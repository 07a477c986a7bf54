#include "replay/replay_driver.h"

#include "movie/movie_format.h"
#include "process/stack_limits.h"
#include "quoting/quoted_word.h"
#include "replay/replay_session.h"
#include "replay/script_reader.h"
#include "replay/tick_views.h"
#include "streams/standard_streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace waves {

namespace {

// The script's descriptor and the name its messages give it; -1 after a message saying why it cannot be read.
int openScript(const char *program, const std::optional<std::string> &path, std::string &name)
{
    if (!path) {
        name = "the script from standard input";
        return STDIN_FILENO;
    }
    name = "script " + quotedWord(*path);
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    const char *fault = nullptr;
    if (fd < 0)
        fault = std::strerror(errno);
    else if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        fault = "it is a directory; give the script file";
    if (!fault)
        return fd;
    std::cerr << program << ": cannot read " << name << ": " << fault << '\n';
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Where the views of the ticks go besides the dumps: the frames, the movie and the progress line, as asked.
struct TickOutputs {
    std::unique_ptr<FrameFiles> frames;
    std::unique_ptr<MovieFile> movie;
    std::unique_ptr<ProgressLine> progress;
};

// Where a run's output goes: the dumps, and the views of its ticks.
struct RunOutputs {
    const char *program;
    std::ostream &out;
    const DescriptorOutput &output;
    TickOutputs ticks;

    // Before a message that ends the run, and at its end: the progress line goes first, and what was dumped stays
    // printed; when even that cannot be written, the reason is said too.
    bool flushed()
    {
        if (ticks.progress)
            ticks.progress->clear();
        out.flush();
        if (!out)
            std::cerr << program << ": cannot write the dumps to standard output: " << standardOutputFault(output.error())
                      << '\n';
        return static_cast<bool>(out);
    }

    // Says, after what was dumped, the program's message that ends the run.
    void failed(const char *message)
    {
        flushed();
        std::cerr << program << ": " << message << '\n';
    }
};

// The frames' folder and the movie's file, made before the script runs, so that a place that cannot take them is
// said at once rather than after the whole run, and the progress line with them; false after saying why not.
bool openTickOutputs(RunOutputs &run, const DriverOptions &options, int script, ReplaySession &session)
{
    TickOutputs &ticks = run.ticks;
    try {
        if (options.frames) {
            ticks.frames = std::make_unique<FrameFiles>(*options.frames, session.keptFiles());
            session.addTickViews(*ticks.frames);
        }
        if (options.movie) {
            ticks.movie = std::make_unique<MovieFile>(*options.movie, *movieFormatOf(*options.movie), session.keptFiles());
            session.addTickViews(*ticks.movie);
        }
    } catch (const ViewOutputError &error) {
        std::cerr << run.program << ": " << error.what() << '\n';
        return false;
    }
    if (ticks.frames || ticks.movie) {
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        ticks.progress = std::make_unique<ProgressLine>(run.program, terminal ? countTicks(script) : std::nullopt,
                                                        STDERR_FILENO);
        session.addTickViews(*ticks.progress);
    }
    return true;
}

// Runs one line of the script; false after saying what stopped the run.
bool execute(RunOutputs &run, ReplaySession &session, const std::string &line, long lineNumber)
{
    try {
        session.execute(line);
        return true;
    } catch (const OutputError &) {
        run.flushed();
    } catch (const ViewOutputError &error) {
        run.failed(error.what());
    } catch (const std::bad_alloc &) {
        run.flushed();
        std::cerr << "line " << lineNumber << ": out of memory\n";
    } catch (const std::exception &error) {
        run.flushed();
        std::cerr << "line " << lineNumber << ": " << error.what() << '\n';
    }
    return false;
}

// Runs every line of the script; false after saying what stopped the run.
bool executeLines(RunOutputs &run, ReplaySession &session, int script, const std::string &name)
{
    ScriptReader reader(script, ReplaySession::kLongestLine);
    std::string line;
    long lineNumber = 0;
    for (;;) {
        try {
            if (!reader.next(line))
                return true;
        } catch (const ScriptReadError &error) {
            run.flushed();
            std::cerr << run.program << ": cannot read " << name;
            if (lineNumber > 0)
                std::cerr << " after line " << lineNumber;
            std::cerr << ": " << error.what() << '\n';
            return false;
        }
        ++lineNumber;
        if (!execute(run, session, line, lineNumber))
            return false;
    }
}

// The frames and the movie completed; false after saying why they could not be.
bool finishTickOutputs(RunOutputs &run)
{
    try {
        if (run.ticks.frames)
            run.ticks.frames->finish();
        if (run.ticks.movie)
            run.ticks.movie->finish();
        return true;
    } catch (const ViewOutputError &error) {
        run.failed(error.what());
        return false;
    }
}

// Plays every line of the script; returns the exit status after saying what went wrong, if anything did.
int play(const char *program, Variant variant, const DriverOptions &options, int script, const std::string &name,
         std::ostream &out, const DescriptorOutput &output)
{
    // Made before the session, which hands each tick's view to them, and so outliving it.
    RunOutputs run{program, out, output, {}};
    ReplaySession session(variant, out);
    // A PNG written over the script would take the place of lines not yet run, and one written over the standard
    // streams would end up among the dumps or the messages.
    session.keepFileOn(script, "the script being read");
    session.keepFileOn(STDOUT_FILENO, "standard output, where the dumps go");
    session.keepFileOn(STDERR_FILENO, "standard error, where the messages go");
    if (!openTickOutputs(run, options, script, session))
        return 1;
    // Whatever the outcome, the frames' folder holds this run's frames alone.
    struct EarlierFramesRemoved {
        const TickOutputs &ticks;
        ~EarlierFramesRemoved()
        {
            if (ticks.frames)
                ticks.frames->removeEarlierRunsFrames();
        }
    } earlierFramesRemoved{run.ticks};
    if (!executeLines(run, session, script, name) || !finishTickOutputs(run))
        return 1;
    return run.flushed() ? 0 : 1;
}

// --help's answer on standard output; 1 after saying why it could not be written.
int writeHelp(const char *program, Variant variant)
{
    DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    out << driverHelp(variant) << std::flush;
    if (out)
        return 0;
    std::cerr << program << ": cannot write the help to standard output: " << standardOutputFault(output.error()) << '\n';
    return 1;
}

// Takes the value of option at arguments[i], given after it or after "=" in the same word; false with a fault
// when it is missing or the option was given before.
bool takeValue(const std::vector<std::string_view> &arguments, std::size_t &i, std::string_view option,
               std::optional<std::string> &value, std::string &fault)
{
    const std::string_view word = arguments[i];
    std::optional<std::string> given;
    if (word.size() > option.size() && word[option.size()] == '=')
        given = std::string(word.substr(option.size() + 1));
    else if (i + 1 < arguments.size())
        given = std::string(arguments[++i]);
    if (!given || given->empty()) {
        fault = std::string(option) + (option == "--frames" ? " needs the folder to write the frames into"
                                                            : " needs the file to write the movie into");
        return false;
    }
    if (value) {
        fault = std::string(option) + " is given twice";
        return false;
    }
    value = std::move(given);
    return true;
}

} // namespace

std::optional<DriverOptions> parseDriverOptions(const std::vector<std::string_view> &arguments, std::string &fault)
{
    DriverOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        const bool option = !optionsEnded && word.size() > 1 && word[0] == '-';
        if (option && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (option && (word == "-h" || word == "--help")) {
            options.help = true;
            return options;
        }
        if (option) {
            bool taken = false;
            for (std::string_view name : {std::string_view("--frames"), std::string_view("--movie")}) {
                if (word == name || (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=')) {
                    if (!takeValue(arguments, i, name, name == "--frames" ? options.frames : options.movie, fault))
                        return std::nullopt;
                    taken = true;
                }
            }
            if (!taken) {
                fault = "unknown option " + quotedWord(word) + "; the options are --frames DIR, --movie FILE and --help";
                return std::nullopt;
            }
            continue;
        }
        if (options.script) {
            fault = "plays one script, and " + quotedWord(word) + " is a second; name one";
            return std::nullopt;
        }
        options.script = std::string(word);
    }
    if (options.movie && !movieFormatOf(*options.movie)) {
        fault = "cannot tell the movie's format from the name " + quotedWord(*options.movie) + "; end it in " +
                std::string(movieExtensions());
        return std::nullopt;
    }
    return options;
}

std::string driverUsage(std::string_view program)
{
    return "usage: " + std::string(program) + " [--frames DIR] [--movie FILE.mp4|.webm|.gif|.webp] [SCRIPT]\n";
}

std::string driverHelp(Variant variant)
{
    const std::string window(variantName(variant));
    const std::string name = window + "-replay";
    return "Usage: " + name + " [--frames DIR] [--movie FILE.mp4|.webm|.gif|.webp] [SCRIPT]\n" +
           "Plays SCRIPT, or the script on standard input, against the water and the view of " + window + ", without a\n"
           "window, and prints the dumps it asks for on standard output. A session that " + window + " recorded\n"
           "(--record FILE, Ctrl+Shift+S) is such a script: replayed, it ends with the window's view as it was.\n"
           "\n"
           "Options:\n"
           "      --frames DIR  also write the view after every tick as DIR/frame-000001.png, frame-000002.png, ...\n"
           "      --movie FILE  also make a movie of the ticks at 20 frames a second, as FILE ends: .mp4 (H.264),\n"
           "                    .webm (VP9), .gif or .webp\n"
           "  -h, --help        print this help and exit\n"
           "\n"
           "A script holds one command a line: start, press X Y, move X Y, release, tick, rain on, open PICTURE,\n"
           "dump png FILE and the others. Exit status 0, 1 when a line or a write fails (\"line N: ...\" says\n"
           "which), 2 for a usage error.\n"
           "\n"
           "Every command, the dumps and the options: the manual page (man 1 " + name + ").\n";
}

int runReplay(Variant variant, int argc, char **argv)
{
    reserveClosedStandardDescriptors();
    reportFileSizeLimitAsWriteError();
    const std::string programName = std::string(variantName(variant)) + "-replay";
    const char *program = programName.c_str();
    if (const std::optional<std::string> shortage = stackShortage()) {
        std::cerr << program << ": " << *shortage << '\n';
        return 1;
    }
    giveThreadsKnownStacks();
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    std::string fault;
    const std::optional<DriverOptions> options = parseDriverOptions(arguments, fault);
    if (!options) {
        std::cerr << program << ": " << fault << '\n' << driverUsage(program);
        return 2;
    }
    if (options->help)
        return writeHelp(program, variant);
    std::string name;
    const int script = openScript(program, options->script, name);
    if (script < 0)
        return 1;
    DescriptorOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    int status = 1;
    try {
        status = play(program, variant, *options, script, name, out, output);
    } catch (const std::bad_alloc &) {
        std::cerr << program << ": out of memory\n";
    }
    if (script != STDIN_FILENO)
        ::close(script);
    return status;
}

} // namespace waves
