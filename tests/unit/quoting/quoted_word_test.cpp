/*
 * Pins down how a word is quoted for display: what is escaped, what is shown as it stands, and
 * where a long word is cut. Each expected text is spelled out in full, including the dots that
 * follow the closing quote of a cut word.
 */
#include "quoting/quoted_word.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace waves {
namespace {

TEST(QuotedWord, ControlCharactersAndStrayBytesEscapedLongWordsCut)
{
    const std::string eighty(80, 'a');
    // Each accented letter takes two bytes, so this is 160 bytes but 80 characters; it must come
    // back uncut, which shows that the limit counts characters.
    const std::string eightyAccents = [] {
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "\xc3\xa9";
        return text;
    }();
    // Built up in place: GCC 12 warns wrongly about a literal added to a temporary string here.
    const std::string eightyEscapesCut = [] {
        // The limit applies before escaping: of 100 control characters 80 are kept, though their
        // escapes fill 320 places.
        std::string text = "\"";
        for (int i = 0; i < 80; ++i)
            text += "\\x01";
        return text + "\"...";
    }();
    const std::pair<std::string, std::string> cases[] = {
        {"tick", "\"tick\""},
        {"", "\"\""},
        {"a\tb\rc\nd", "\"a\\tb\\rc\\nd\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\x01\x1f\x7f", "\"\\x01\\x1f\\x7f\""},
        {"\x1b[31m", "\"\\x1b[31m\""},
        {"back\\slash \"quote\"", "\"back\\\\slash \\\"quote\\\"\""},
        {"h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a", "\"h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x8a\""},
        {"\xff\xfe", "\"\\xff\\xfe\""},
        {"\xc0\xaf", "\"\\xc0\\xaf\""},             // an overlong '/'
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},    // a surrogate
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""}, // past U+10FFFF
        {"\xe2\x82", "\"\\xe2\\x82\""},             // cut short
        {"\xc2\x9b" "1m", "\"\\u009b1m\""},             // the one-character CSI
        {"\xc2\xa0", "\"\xc2\xa0\""},                 // U+00A0 is shown
        {eighty, "\"" + eighty + "\""},
        {eighty + "b", "\"" + eighty + "\"..."},
        {eightyAccents, "\"" + eightyAccents + "\""},
        {eightyAccents + "\xc3\xa9", "\"" + eightyAccents + "\"..."},
        {std::string(100, '\x01'), eightyEscapesCut},
    };
    for (const auto &[word, quoted] : cases) {
        // The label is cut to 40 bytes to keep traces of the long cases short.
        SCOPED_TRACE(quoted.substr(0, 40));
        EXPECT_EQ(quotedWord(word), quoted);
    }
}

} // namespace
} // namespace waves
