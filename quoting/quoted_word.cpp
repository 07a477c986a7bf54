#include "quoting/quoted_word.h"

#include <cstdint>
#include <cstdio>

namespace waves {

namespace {

// The length of the well-formed UTF-8 sequence that begins at text[at], or 0 when there is none: overlong
// forms, surrogates, values past U+10FFFF and cut sequences all count as stray bytes.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xbf; // the range of the byte after the lead
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf)
            return 0;
    return length;
}

void appendEscape(std::string &text, const char *format, unsigned value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    text += escape;
}

// The word quoted, cut after limit characters.
std::string quoted(std::string_view word, std::size_t limit)
{
    std::string text = "\"";
    std::size_t at = 0;
    for (std::size_t shown = 0; at < word.size() && shown < limit; ++shown) {
        const char c = word[at];
        const std::size_t length = sequenceLength(word, at);
        if (c == '\t') {
            text += "\\t";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\' || c == '"') {
            text += '\\';
            text += c;
        } else if (length == 0 || static_cast<std::uint8_t>(c) < 0x20 || c == 0x7f) {
            appendEscape(text, "\\x%02x", static_cast<std::uint8_t>(c));
        } else if (length == 2 && static_cast<std::uint8_t>(c) == 0xc2 && static_cast<std::uint8_t>(word[at + 1]) < 0xa0) {
            // U+0080..U+009F: the second set of control characters, which terminals act on too.
            appendEscape(text, "\\u%04x", static_cast<std::uint8_t>(word[at + 1]));
        } else {
            text.append(word, at, length);
        }
        at += length == 0 ? 1 : length;
    }
    text += '"';
    if (at < word.size())
        text += "...";
    return text;
}

} // namespace

std::string quotedWord(std::string_view word)
{
    return quoted(word, kQuotedWordLimit);
}

std::string quotedText(std::string_view text)
{
    return quoted(text, text.size());
}

} // namespace waves
