/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged, and lists a folder one
 * level deep.
 */
#include "tests/support/folder_files.h"

#include <fstream>
#include <iterator>

namespace waves {

std::string contentOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    // The temporary stream closes with this statement, flushing the text before the caller goes
    // on.
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> namesIn(const std::filesystem::path &folder)
{
    std::set<std::string> names;
    // Subfolders are named but not entered; a missing folder throws filesystem_error.
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace waves
