#pragma once

#include <string>
#include <string_view>

namespace waves {

/// Most characters of a word that a message quotes; a longer word is cut there and "..." follows the quote.
inline constexpr int kQuotedWordLimit = 80;

/// A word as messages show it: in double quotes, at most kQuotedWordLimit characters, with control characters,
/// bytes that are not UTF-8, backslashes and double quotes escaped (\t, \r, \n, \\, \", \xNN, \uNNNN), so
/// that the text shown is one line and says exactly which bytes the word holds.
std::string quotedWord(std::string_view word);

/// Another's words as messages show them (a toolkit's, a decoder's): quoted and escaped as quotedWord does, but
/// whole, however long.
std::string quotedText(std::string_view text);

} // namespace waves
