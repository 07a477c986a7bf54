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
};

/// Reads the arguments after the program's path: [--frames DIR] [--movie FILE] [SCRIPT], each option once, as
/// "--frames DIR" or "--frames=DIR", options ending at a lone "--". Returns the options, or the usage error's
/// message: an unknown option, one without its value or given twice, a second script, a movie of an unknown
/// format.
std::optional<DriverOptions> parseDriverOptions(const std::vector<std::string_view> &arguments, std::string &fault);

/// The usage line of a driver.
std::string driverUsage(std::string_view program);

/// The whole driver: reads its options, then the script named or standard input, and plays it, writing each
/// tick's view as a PNG frame or into a movie when asked. Returns the process exit status: 0; 1 after the first
/// faulty line, a failed read of the script, a failed write of the dumps, of a frame or of the movie; 2 for a
/// usage error, said before anything is read or written.
int runReplay(Variant variant, int argc, char **argv);

} // namespace waves
