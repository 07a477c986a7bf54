/*
 * Turns the words of a command line into a CommandLine and answers those that do not lead to a
 * run. answerCommandLine gathers argv, has parseCommandLine read it and switches on the request
 * that comes back. A run leaves the caller an empty optional, help and version go to standard
 * output, and the rest goes through one refusal that prints a line and the usage. The parser
 * prints nothing and reads no environment variable; what a refusal has to say travels in
 * unknownOption.
 */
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
    // The error is asked for after the flush, as text may wait in the buffer until then.
    out.flush();
    if (buffer.error() == 0)
        return true;
    // A string_view need not end in a null character, so each is printed with its length.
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

namespace {

// The value of an option that takes one, from "--name=VALUE" or the next word; false when there is none.
bool optionValue(std::string_view name, const std::vector<std::string_view> &arguments, std::size_t &at,
                 std::string_view &value)
{
    const std::string_view argument = arguments[at];
    // The size test keeps the index of the "=" in range. For "--zoom=3" the "=" is at 6 and the
    // value starts at 7; "--zoom=" gives an empty value and still returns true, so judging the
    // value is left to the caller.
    if (argument.size() > name.size() && argument.substr(0, name.size()) == name && argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    // The next word is taken as the value whatever it looks like, even when it starts with "-".
    if (argument != name || at + 1 >= arguments.size())
        return false;
    // Moves the caller's own index, so that its loop steps over the value instead of reading it as
    // a picture.
    value = arguments[++at];
    return true;
}

CommandLine badValue(std::string text)
{
    CommandLine line;
    line.request = CommandLine::Request::BadValue;
    line.unknownOption = std::move(text);
    return line;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string_view> &arguments)
{
    CommandLine line;
    std::vector<std::string_view> pictures;
    bool optionsEnded = false;
    // Words are judged from the left and the first that decides ends the reading: "--zoom 9
    // --help" is refused for the 9, while "--help --zoom 9" prints the help. An option given twice
    // keeps its last value.
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // Only the first "--" is dropped; after it, "-h" or another "--" is a picture's name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" and an empty word are pictures too. The size is tested before front(), which
        // an empty word does not have.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            pictures.push_back(argument);
            continue;
        }
        if (argument == "--help" || argument == "-h")
            return {CommandLine::Request::Help, {}, {}};
        if (argument == "--version")
            return {CommandLine::Request::Version, {}, {}};
        std::string_view value;
        if (argument.starts_with("--record")) {
            if (!optionValue("--record", arguments, at, value) || value.empty())
                return badValue("--record needs the file to write the session into");
            line.record = std::string(value);
            continue;
        }
        if (argument.starts_with("--zoom")) {
            if (!optionValue("--zoom", arguments, at, value))
                return badValue("--zoom takes a value: 2, 3 or 4");
            // The whole word is compared, so exactly one digit is left to convert below: '3' - '0'
            // is 3. "1" is refused, although it is the zoom without the option.
            if (value != "2" && value != "3" && value != "4")
                return badValue("--zoom takes 2, 3 or 4, not " + quotedWord(value));
            line.zoom = value[0] - '0';
            continue;
        }
        if (argument.starts_with("--fit")) {
            if (!optionValue("--fit", arguments, at, value))
                return badValue("--fit takes a value: cover or whole");
            if (value != "cover" && value != "whole")
                return badValue("--fit takes cover or whole, not " + quotedWord(value));
            line.fit = value == "whole" ? PictureFit::Whole : PictureFit::Cover;
            continue;
        }
        return {CommandLine::Request::Unknown, std::string(argument), {}};
    }
    // Counted after the loop, so a --help behind two pictures still prints the help. Of three or
    // more pictures, the second is the one reported.
    if (pictures.size() > 1)
        return {CommandLine::Request::SecondPicture, std::string(pictures[1]), {}};
    if (!pictures.empty())
        line.picture = std::string(pictures.front());
    return line;
}

std::string usageText(std::string_view program, const std::optional<std::string> &readme)
{
    const std::string name(program);
    // With a readme the last sentence runs on to its path on a line of its own; without one it
    // ends at the manual page.
    return "Usage: " + name + " [OPTION]... [PICTURE]\n" +
           "Shows PICTURE under moving water, in a window: a BMP, PNG, JPEG, GIF, WebP or TIFF picture, scaled to\n"
           "cover the view and cut to its middle. Without one, it shows the picture tmp400.bmp of the current folder.\n"
           "\n"
           "Options:\n"
           "      --record FILE write the session into FILE as it goes, a script that " + name + "-replay plays\n"
           "      --zoom N      start the window N times larger (N is 2, 3 or 4): each view pixel an N x N block\n"
           "      --fit whole   show a picture that is not 400 x 400 whole, black around, instead of covering the view\n"
           "      --fit cover   cover the view with it, cut to its middle (the default)\n"
           "  -h, --help        print this help and exit\n"
           "      --version     print the program's name and version and exit\n"
           "\n"
           "Keys in the window: F1 lists them all. P pauses and resumes the water, . steps it once while paused,\n"
           "[ and ] halve and double the rain, W shows the walls, F lays the picture whole or covering the view,\n"
           "F11 shows the view alone on the whole screen, Ctrl+O opens a picture. Ctrl+S saves the view as a PNG,\n"
           "Ctrl+Shift+S the session so far as a script that " + name + "-replay plays again, Ctrl+M the session as a\n"
           "movie.\n"
           "\n"
           "The controls, the pictures it reads and how to make one: the manual page (man 6 " + name + ")" +
           (readme ? " and the README,\n" + *readme : std::string()) + ".\n";
}

std::optional<int> answerCommandLine(int argc, char **argv, std::string_view program, CommandLine &line)
{
    // These views point into argv; what the parser keeps it copies into strings, so line does not
    // depend on them.
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    line = parseCommandLine(arguments);
    // The 2 it returns becomes the value of the optional, which tells the caller to exit instead
    // of running.
    const auto refuse = [&](const std::string &text) {
        std::fprintf(stderr, "%.*s: %s\n%s", int(program.size()), program.data(), text.c_str(),
                     usage(program).c_str());
        return 2;
    };
    switch (line.request) {
    case CommandLine::Request::Run: {
        const char *scaleFactor = std::getenv("QT_SCALE_FACTOR");
        // A variable that is set but empty counts as unset, and without --zoom the variable may
        // have any value.
        if (line.zoom > 1 && scaleFactor && *scaleFactor)
            return refuse("--zoom and QT_SCALE_FACTOR both scale the window; give one of them (unset QT_SCALE_FACTOR "
                          "to zoom)");
        return std::nullopt;
    }
    case CommandLine::Request::Help:
        return writeStandardOutput(program, "help", usage(program)) ? EXIT_SUCCESS : EXIT_FAILURE;
    case CommandLine::Request::Version:
        return writeStandardOutput(program, "version", std::string(program) + " " + kVersion + "\n") ? EXIT_SUCCESS
                                                                                                     : EXIT_FAILURE;
    case CommandLine::Request::SecondPicture:
        return refuse("shows one picture, and " + quotedWord(line.unknownOption) + " is a second; name one");
    case CommandLine::Request::BadValue:
        // The parser has already worded this text in full and quoted the value in it, so it is
        // passed on unchanged.
        return refuse(line.unknownOption);
    case CommandLine::Request::Unknown:
        break;
    }
    return refuse("unknown option " + quotedWord(line.unknownOption) +
                  "; the options are --record, --zoom, --fit, --help and --version");
}

} // namespace waves
