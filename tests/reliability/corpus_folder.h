#pragma once

#include "tests/reliability/bmp_corpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace waves::testing {

/// A fresh temporary folder that corpus entries are written into as they are asked for, removed afterwards.
class CorpusFolder {
public:
    /// Makes the empty folder.
    CorpusFolder();
    /// Removes the folder with everything written into it.
    ~CorpusFolder();
    CorpusFolder(const CorpusFolder &) = delete;
    CorpusFolder &operator=(const CorpusFolder &) = delete;

    /// The folder.
    const std::filesystem::path &path() const { return m_path; }
    /// Writes the entry and gives the absolute path of its file.
    std::string fileOf(const CorpusEntry &entry) const { return writeCorpusEntry(m_path, entry).string(); }

private:
    std::filesystem::path m_path;
};

/// The corpus entries, built once, for parameterised tests.
const std::vector<CorpusEntry> &corpusEntries();

/// Prints an entry by its name only, not its bytes, in test messages.
void PrintTo(const CorpusEntry &entry, std::ostream *out);

/// A test name made of the entry's file name.
std::string entryTestName(const CorpusEntry &entry);

/// The message of a refused picture: "cannot load picture "PATH": REASON" with a reason present.
::testing::AssertionResult isRefusalOf(const std::string &message, const std::string &path);

} // namespace waves::testing
