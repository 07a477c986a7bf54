#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace waves {

/// A file that came with the running program, given by its path from the program's folder (kReadmeFromProgram,
/// say): its full path, or nothing when it is not there, as where an installation leaves the documentation out.
std::optional<std::string> programFile(std::string_view fromProgram);

} // namespace waves
