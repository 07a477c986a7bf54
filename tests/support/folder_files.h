#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace waves {

/// The bytes of the file at path as text; empty when it cannot be read.
std::string contentOf(const std::filesystem::path &path);

/// Writes text to the file at path, replacing what it held.
void writeText(const std::filesystem::path &path, const std::string &text);

/// The names of what the folder holds, without the folder's.
std::set<std::string> namesIn(const std::filesystem::path &folder);

} // namespace waves
