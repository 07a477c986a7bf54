#include "app/program_files.h"

#include <filesystem>
#include <system_error>

namespace waves {

std::optional<std::string> programFile(std::string_view fromProgram)
{
    // The running program's own file, links resolved, as the toolkit's applicationDirPath() reads it; asked here
    // because --help is answered before the toolkit starts.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    const std::filesystem::path file = (program.parent_path() / fromProgram).lexically_normal();
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    return file.string();
}

} // namespace waves
