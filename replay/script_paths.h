#pragma once

#include <string>
#include <string_view>

namespace waves {

/// A path as a recording writes it in a script: as it stands when it is one plain word, else in double quotes,
/// with \" for a quote, \\ for a backslash, \n, \t, and \xHH for any other byte below 0x20 or above 0x7e. Quoted
/// are the paths that hold a space, a tab, a quote, a backslash or such a byte, or begin with #.
std::string scriptPath(std::string_view path);

/// The path of a quoted string at the start of text, which runs to the end of its line: the quotes and escapes of
/// scriptPath undone. Blanks may follow the closing quote, nothing else. Throws ScriptError for a missing closing
/// quote, an unknown escape, a NUL byte or anything after the closing quote.
std::string unquotedScriptPath(std::string_view text);

} // namespace waves
