#pragma once

#include <filesystem>
#include <string_view>

namespace waves {

/// A fresh, empty folder of its own in the system's temporary folder, removed with everything in it when this
/// goes. For code that does not link Qt; with Qt, QTemporaryDir does the same.
class TemporaryFolder {
public:
    /// Makes the folder, named PREFIX-XXXXXX; throws std::runtime_error when it cannot.
    explicit TemporaryFolder(std::string_view prefix = "waves");
    /// Removes the folder and everything in it.
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    /// The folder, absolute.
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace waves
