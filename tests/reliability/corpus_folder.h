#pragma once

#include "picture/picture_loader.h"
#include "tests/reliability/bmp_corpus.h"
#include "tests/reliability/replay_drivers.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

/// Runs check on every entry, in one process and one folder that it writes the entries into, each under a trace
/// of the entry's name; then fails once more, naming every entry whose check failed. A fatal failure ends only its
/// entry's check.
void forEachEntry(const std::vector<CorpusEntry> &entries,
                  const std::function<void(const CorpusEntry &entry, const std::string &path)> &check);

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

/// The bitmap corpus, built on first use and kept for the rest of the process.
const std::vector<CorpusEntry> &corpusEntries();
/// The corpus of the other formats, likewise.
const std::vector<CorpusEntry> &openedEntries();

/// The message of a refused picture: "cannot load picture "PATH": REASON" with a reason present, and the given
/// reason where there is one (up to its "..." where it ends in one, as CorpusEntry::reason).
::testing::AssertionResult isRefusalOf(const std::string &message, const std::string &path,
                                       const std::string &reason = {});

/// What a replay driver writes on standard error when it refuses the picture named on its first line: the one
/// line "line 1: " and the refusal of the picture at path, with the given reason as isRefusalOf takes it.
::testing::AssertionResult isFirstLineRefusalOf(const std::string &standardError, const std::string &path,
                                                const std::string &reason);

/// Runs the driver on a script whose first line is `verb PATH` ("image" or "open"), then starts, ticks and dumps
/// the state: the entry's outcome must come of it, a run to its one dump line or a stop at the first line with
/// the refusal and nothing dumped.
void expectDriverReads(const Driver &driver, const std::string &verb, const std::string &path,
                       const CorpusEntry &entry);

/// The name of a test run by each driver: the driver's variant.
std::string driverName(const ::testing::TestParamInfo<Driver> &info);

} // namespace waves::testing
