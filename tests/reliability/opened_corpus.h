#pragma once

#include "tests/reliability/bmp_corpus.h"

#include <filesystem>
#include <vector>

namespace waves::testing {

/// The corpus of pictures of the other formats, odd, damaged and hostile, for the opening of pictures: the same
/// list every time. For an entry that loads, picture is the view it must give where that is known to the pixel
/// (no lossy format between), and absent otherwise.
std::vector<CorpusEntry> openedCorpus();

/// Writes every entry of openedCorpus into folder (created if needed), replacing what was there under the same
/// names.
void writeOpenedCorpus(const std::filesystem::path &folder);

} // namespace waves::testing
