#pragma once

#include "tests/reliability/bmp_writer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace waves::testing {

/// What loading a corpus file must do.
enum class LoadOutcome {
    Loads,   ///< the picture is drawn at the top-left of the black surface
    Refused, ///< a PictureError naming the file and the reason
    Either,  ///< nothing fixes the colours: refused as above, or loaded alike every time
};

/// One file of the corpus of odd, damaged and hostile bitmaps.
struct CorpusEntry {
    std::string name;              ///< file name inside the corpus folder
    std::vector<std::uint8_t> bytes;
    LoadOutcome outcome = LoadOutcome::Refused;
    std::optional<RgbPicture> picture; ///< what a load shows, for entries that load
    bool directory = false;            ///< a folder of this name instead of a file
    /// What a refusal says after the file's name: the whole reason, or its beginning where it ends in "...".
    std::string reason;
};

/// Every corpus entry, built in memory; the same list every time.
std::vector<CorpusEntry> bmpCorpus();

/// Writes one entry into folder (created if needed), replacing what was there under its name; returns its path.
std::filesystem::path writeCorpusEntry(const std::filesystem::path &folder, const CorpusEntry &entry);

/// Writes every entry into folder (created if needed), replacing what was there under the same names.
void writeBmpCorpus(const std::filesystem::path &folder);

} // namespace waves::testing
