#include "tests/support/temporary_folder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace waves {

TemporaryFolder::TemporaryFolder(std::string_view prefix)
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp picks a name nobody holds and makes the folder in one step, so parallel runs never share one.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + base.string() + ": " + std::strerror(errno));
    m_path = std::filesystem::absolute(pattern);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace waves
