#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

/// What a program's command line asks for: to run, or only to print its help or its version, or nothing it
/// understands.
struct CommandLine {
    enum class Request { Run, Help, Version, Unknown };
    /// What to do; Run when the line holds no option.
    Request request = Request::Run;
    /// The option that was not understood, for Unknown.
    std::string unknownOption;
};

/// Reads the arguments after the program's path. Words that start with "-" are options (up to a lone "--");
/// the first one decides. Every other word is left to the program, which ignores it.
CommandLine parseCommandLine(const std::vector<std::string_view> &arguments);

/// The usage lines and the options, for --help and after an unknown option; readme names the README to read.
std::string usageText(std::string_view program, std::string_view readme);

/// Answers --help and --version on standard output, and an unknown option with one line and the usage on
/// standard error, all before any window system is needed. Returns the exit status of such a run: 0, 2 for an
/// unknown option, 1 when the answer could not be written; nothing when the program is to run.
std::optional<int> answerCommandLine(int argc, char **argv, std::string_view program);

} // namespace waves
