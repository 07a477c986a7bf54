#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

/// What a program's command line asks for: to run, on the picture named if any, or only to print its help or
/// its version, or nothing it understands.
struct CommandLine {
    enum class Request { Run, Help, Version, Unknown, SecondPicture };
    /// What to do; Run when the line holds no option and names one picture at most.
    Request request = Request::Run;
    /// The option that was not understood, for Unknown; the second picture named, for SecondPicture.
    std::string unknownOption;
    /// The picture to show, for Run: the word that is no option; none when the line names none.
    std::optional<std::string> picture;
};

/// Reads the arguments after the program's path. Words that start with "-" are options (up to a lone "--");
/// the first one decides. Any other word names the picture to show; a second one is refused.
CommandLine parseCommandLine(const std::vector<std::string_view> &arguments);

/// The usage lines and the options, for --help and after an unknown option; readme names the README to read,
/// where there is one.
std::string usageText(std::string_view program, const std::optional<std::string> &readme);

/// Answers --help and --version on standard output, and an unknown option or a second picture with one line and
/// the usage on standard error, all before any window system is needed. Returns the exit status of such a run:
/// 0, 2 for an unknown option or a second picture, 1 when the answer could not be written; nothing when the
/// program is to run, with picture set to the picture named, if any.
std::optional<int> answerCommandLine(int argc, char **argv, std::string_view program,
                                     std::optional<std::string> &picture);

} // namespace waves
