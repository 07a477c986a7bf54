#pragma once

#include <string>
#include <string_view>

namespace waves {

/// A word as a POSIX shell reads it back unchanged, for the commands that messages advise: in single quotes, inside
/// which nothing expands, each single quote of the word written as '\'' (the quote closed, an escaped quote, the
/// quote opened again). Whole and unescaped otherwise, so that the command names the very file.
std::string shellQuoted(std::string_view word);

} // namespace waves
