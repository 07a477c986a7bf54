#pragma once

#include "render/variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace waves {

/// What a driver's command line asks for: the script, and where each tick's view goes besides the dumps.
struct DriverOptions {
    /// The folder of --frames DIR.
    std::optional<std::string> frames;
    /// The file of --movie FILE.
    std::optional<std::string> movie;
    /// The script file; standard input when none.
    std::optional<std::string> script;
    /// -h or --help: the help is printed, and nothing else is done.
    bool help = false;
};

/// Reads the arguments after the program's path: [--frames DIR] [--movie FILE] [SCRIPT], each option once, as
/// "--frames DIR" or "--frames=DIR", options ending at a lone "--"; -h or --help asks for the help alone, and the
/// arguments after it are not read. Returns the options, or the usage error's message: an unknown option, one
/// without its value or given twice, a second script, a movie of an unknown format.
std::optional<DriverOptions> parseDriverOptions(const std::vector<std::string_view> &arguments, std::string &fault);

/// The usage line of a driver.
std::string driverUsage(std::string_view program);

/// What --help prints: the usage, what the driver does, its options, the script in brief and the manual page.
std::string driverHelp(Variant variant);

/// The whole driver: reads its options, then the script named or standard input, and plays it, writing each
/// tick's view as a PNG frame or into a movie when asked. Returns the process exit status: 0; 1 after the first
/// faulty line, a failed read of the script, a failed write of the dumps, of a frame or of the movie; 2 for a
/// usage error, said before anything is read or written.
int runReplay(Variant variant, int argc, char **argv);

} // namespace waves
