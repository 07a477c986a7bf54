#pragma once

#include "picture/picture_loader.h"
#include "tests/reliability/bmp_corpus.h"
#include "tests/reliability/replay_drivers.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace waves::testing {

/// A fresh temporary folder that corpus entries are written into as they are asked for, removed afterwards.
class CorpusFolder {
public:
    /// The folder.
    const std::filesystem::path &path() const { return m_folder.path(); }
    /// Writes the entry and gives the absolute path of its file.
    std::string fileOf(const CorpusEntry &entry) const { return writeCorpusEntry(path(), entry).string(); }

private:
    TemporaryFolder m_folder{"waves-corpus"};
};

/// Parameterised tests over the corpus that write their entries into one folder for the whole suite.
template <typename Param>
class CorpusSuite : public ::testing::TestWithParam<Param> {
protected:
    static void SetUpTestSuite() { s_folder = std::make_unique<CorpusFolder>(); }
    static void TearDownTestSuite() { s_folder.reset(); }

    static inline std::unique_ptr<CorpusFolder> s_folder;
};

/// Where a test reads an entry from: its file (null) and, but for a folder, its bytes in memory, which take the
/// same checks as the file.
std::vector<const std::vector<std::uint8_t> *> sourcesOf(const CorpusEntry &entry);

/// Loads the file as the start-up picture, or the bytes when given; nullopt with the message when refused.
std::optional<PictureSurface> tryLoad(const std::string &path, const std::vector<std::uint8_t> *bytes,
                                      std::string &message);
/// Opens the file as a picture named or dropped is opened, or the bytes when given; likewise.
std::optional<PictureSurface> tryOpen(const std::string &path, const std::vector<std::uint8_t> *bytes,
                                      std::string &message);

/// The surface's colour at every position of the view, for comparing two readings of one file.
std::vector<std::int32_t> coloursOf(const PictureSurface &surface);

/// The corpus entries, built once, for parameterised tests.
const std::vector<CorpusEntry> &corpusEntries();

/// Prints an entry by its name only, not its bytes, in test messages.
void PrintTo(const CorpusEntry &entry, std::ostream *out);

/// A test name made of the entry's file name.
std::string entryTestName(const CorpusEntry &entry);

/// The message of a refused picture: "cannot load picture "PATH": REASON" with a reason present, and the given
/// reason where there is one (up to its "..." where it ends in one, as CorpusEntry::reason).
::testing::AssertionResult isRefusalOf(const std::string &message, const std::string &path,
                                       const std::string &reason = {});

/// What a replay driver writes on standard error when it refuses the picture named on its first line: the one
/// line "line 1: " and the refusal of the picture at path, with the given reason as isRefusalOf takes it.
::testing::AssertionResult isFirstLineRefusalOf(const std::string &standardError, const std::string &path,
                                                const std::string &reason);

/// A corpus entry read by one of the drivers, for parameterised tests.
using DriverCase = std::tuple<CorpusEntry, Driver>;

/// A test name made of the entry's file name and the driver's variant.
std::string driverCaseName(const ::testing::TestParamInfo<DriverCase> &info);

} // namespace waves::testing
