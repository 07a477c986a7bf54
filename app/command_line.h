#pragma once

#include "picture/cover_scaling.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

/// What a program's command line asks for: to run, on the picture named if any, at the zoom and with the fit
/// given, or only to print its help or its version, or nothing it understands.
struct CommandLine {
    enum class Request { Run, Help, Version, Unknown, SecondPicture, BadValue };
    /// What to do; Run when the line holds only the options that run the window and names one picture at most.
    Request request = Request::Run;
    /// The option that was not understood, for Unknown; the second picture named, for SecondPicture; what is
    /// wrong with an option's value, for BadValue.
    std::string unknownOption;
    /// The picture to show, for Run: the word that is no option; none when the line names none.
    std::optional<std::string> picture;
    /// --zoom N: every view pixel an N x N block of the toolkit's logical pixels, 1 (no option), 2, 3 or 4.
    int zoom = 1;
    /// --fit: how a picture that is not 400 x 400 is laid on the view.
    PictureFit fit = PictureFit::Cover;
    /// --record FILE: the file to write the session into as it goes.
    std::optional<std::string> record = std::nullopt;
};


/// Reads the arguments after the program's path. Words that start with "-" are options (up to a lone "--");
/// --help, --version or an unknown option decides at once, and --record, --zoom and --fit take a value, after "="
/// or as the next word. Any other word names the picture to show; a second one is refused.
CommandLine parseCommandLine(const std::vector<std::string_view> &arguments);

/// The usage lines and the options, for --help and after an unknown option; readme names the README to read,
/// where there is one.
std::string usageText(std::string_view program, const std::optional<std::string> &readme);

/// Answers --help and --version on standard output, and an unknown option, a bad value, a second picture or
/// --zoom beside QT_SCALE_FACTOR with one line and the usage on standard error, all before any window system is
/// needed. Returns the exit status of such a run: 0, 2 for a usage error, 1 when the answer could not be written;
/// nothing when the program is to run, with line holding what it is to run with.
std::optional<int> answerCommandLine(int argc, char **argv, std::string_view program, CommandLine &line);

} // namespace waves
