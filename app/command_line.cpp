#include "app/command_line.h"

#include "app/identity.h"
#include "app/program_files.h"
#include "quoting/quoted_word.h"
#include "streams/standard_streams.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace waves {

namespace {

// Writes text to standard output; on failure says so on standard error and returns false.
bool writeStandardOutput(std::string_view program, std::string_view what, const std::string &text)
{
    DescriptorOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    out << text;
    out.flush();
    if (buffer.error() == 0)
        return true;
    std::fprintf(stderr, "%.*s: cannot write the %.*s: %s\n", int(program.size()), program.data(), int(what.size()),
                 what.data(), standardOutputFault(buffer.error()).c_str());
    return false;
}

// The usage, naming the README that came with the program.
std::string usage(std::string_view program)
{
    return usageText(program, programFile(kReadmeFromProgram));
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string_view> &arguments)
{
    std::vector<std::string_view> pictures;
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            pictures.push_back(argument);
            continue;
        }
        if (argument == "--help" || argument == "-h")
            return {CommandLine::Request::Help, {}, {}};
        if (argument == "--version")
            return {CommandLine::Request::Version, {}, {}};
        return {CommandLine::Request::Unknown, std::string(argument), {}};
    }
    if (pictures.size() > 1)
        return {CommandLine::Request::SecondPicture, std::string(pictures[1]), {}};
    CommandLine line;
    if (!pictures.empty())
        line.picture = std::string(pictures.front());
    return line;
}

std::string usageText(std::string_view program, const std::optional<std::string> &readme)
{
    const std::string name(program);
    return "Usage: " + name + " [OPTION] [PICTURE]\n" +
           "Shows PICTURE under moving water, in a window: a BMP, PNG, JPEG, GIF, WebP or TIFF picture, scaled to\n"
           "cover the view and cut to its middle. Without one, it shows the picture tmp400.bmp of the current folder.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the program's name and version and exit\n"
           "\n"
           "The controls, the pictures it reads and how to make one: the manual page (man 6 " + name + ")" +
           (readme ? " and the README,\n" + *readme : std::string()) + ".\n";
}

std::optional<int> answerCommandLine(int argc, char **argv, std::string_view program,
                                     std::optional<std::string> &picture)
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.request) {
    case CommandLine::Request::Run:
        picture = line.picture;
        return std::nullopt;
    case CommandLine::Request::Help:
        return writeStandardOutput(program, "help", usage(program)) ? EXIT_SUCCESS : EXIT_FAILURE;
    case CommandLine::Request::Version:
        return writeStandardOutput(program, "version", std::string(program) + " " + kVersion + "\n") ? EXIT_SUCCESS
                                                                                                     : EXIT_FAILURE;
    case CommandLine::Request::SecondPicture:
        std::fprintf(stderr, "%.*s: shows one picture, and %s is a second; name one\n%s", int(program.size()),
                     program.data(), quotedWord(line.unknownOption).c_str(), usage(program).c_str());
        return 2;
    case CommandLine::Request::Unknown:
        break;
    }
    std::fprintf(stderr, "%.*s: unknown option %s; the options are --help and --version\n%s", int(program.size()),
                 program.data(), quotedWord(line.unknownOption).c_str(), usage(program).c_str());
    return 2;
}

} // namespace waves
