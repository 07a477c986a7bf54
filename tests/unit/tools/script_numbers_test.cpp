/*
 * Checks how words of a script become numbers, how words are quoted in error messages, and how a
 * replay session carries out or refuses a line. The number tests call the parsers directly,
 * pairing accepted words with exact results and refused words with the ScriptError they must
 * raise. Where the message text counts, it is built with quotedWord, which has its own table of
 * literal expectations. The session tests feed ReplaySession::execute line by line and read the
 * outcome from the output stream, from a PNG in the temporary directory, or from the session's
 * view.
 */
#include "render/picture_loader.h"
#include "render/quoted_word.h"
#include "tools/replay_session.h"
#include "tools/script_numbers.h"

#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace waves {
namespace {

TEST(ParseInteger, SignAndDigitsWithinTheRange)
{
    EXPECT_EQ(parseInteger("12", 1, 100), 12);
    EXPECT_EQ(parseInteger("+7", 1, 100), 7);
    EXPECT_EQ(parseInteger("-32768", -32768, 32767), -32768);
    EXPECT_EQ(parseInteger("007", 1, 100), 7);
    // The range is 1 to 100, so "101" and "0" are well-formed words that miss it by one, and the
    // twenty nines would not fit in 64 bits. The other words break the form: no digit at all, a
    // leading space, or a character that is not a digit.
    for (const char *word : {"", "-", "+", "1.0", "1e2", "0x10", "12a", " 1", "101", "0", "99999999999999999999"}) {
        // Adds the word to a failure report; the reported line number alone is the same for every
        // word of the loop.
        SCOPED_TRACE(word);
        EXPECT_THROW(parseInteger(word, 1, 100), ScriptError);
    }
}

TEST(ParseFloat, NearestFloatOfADecimal)
{
    EXPECT_EQ(parseFloat("12.7"), 12.7f);
    EXPECT_EQ(parseFloat("-3"), -3.0f);
    EXPECT_EQ(parseFloat("1e-3"), 1e-3f);
    EXPECT_EQ(parseFloat(".5"), 0.5f);
    EXPECT_EQ(parseFloat("5."), 5.0f);
    EXPECT_EQ(parseFloat("+2E1"), 20.0f);
    // Nearest to the decimal itself, not to its double: this one lies just past a float tie.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parseFloat("1.000000059604644775390625001")), 0x3f800001u);
    // "1e39" is the one word here with the form of a decimal; it is refused because the largest
    // float is about 3.4e38. "1e" and "1e+" fail because an exponent needs at least one digit.
    for (const char *word : {"", "abc", "inf", "nan", "0x1p3", "1e", "1e+", ".", "-", "1..2", "1e39", "1,5"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseFloat(word), ScriptError);
    }
}

TEST(ParseRandomValue, DecimalsAndBitPatternsInsideTheUnitInterval)
{
    EXPECT_EQ(parseRandomValue("0x3f000000"), 0.5f);
    // The pattern 0x3f800000 is 1.0f, so the one below it is the largest float under 1, the last
    // value that the half-open interval takes.
    EXPECT_EQ(parseRandomValue("0x3F7FFFFF"), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(parseRandomValue("0.25"), 0.25f);
    EXPECT_EQ(parseRandomValue("0"), 0.0f);
    // The range is judged after rounding: floats just below 1 lie 2^-24 apart, about 6e-8, so
    // "0.99999999" becomes 1 and is refused. The 0x words with seven or nine digits fail on their
    // length, and 0x7fc00000 is a NaN.
    for (const char *word : {"0x3f800000", "0.99999999", "1", "-0.1", "0x7fc00000", "0x3f00000", "0x3f0000000", "0xzz000000", "2"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseRandomValue(word), ScriptError);
    }
}

// The message of the ScriptError that the call throws, or "no error".
template <typename Call>
std::string scriptErrorOf(Call &&call)
{
    // An exception of another type is not caught here and fails the calling test. "no error"
    // matches none of the expected messages, so a call that wrongly succeeds shows up in the
    // comparison.
    try {
        call();
    } catch (const ScriptError &error) {
        return error.what();
    }
    return "no error";
}

// Decimals as strtof and strtod read them, in the form sign? digits (. digits?)? (e sign? digits)?: a leading
// '+' taken, infinities, NaNs and hex floats refused, a value too small the zero of its sign, one too large
// refused as such, however its digits and exponent put it.
TEST(ParseFloat, EverySignExponentAndRangeEdgeKeepsItsMeaning)
{
    // Neither word has an exponent: tiny is 1e-1001 and huge is 1e50 written out, so their range
    // faults come from the digits alone.
    const std::string tiny = "0." + std::string(1000, '0') + "1";
    const std::string huge = "1" + std::string(50, '0');
    // Results are compared as bits because == holds minus zero and zero equal. The smallest
    // positive float is about 1.4e-45: "8e-46" is more than half of it and rounds up to pattern 1,
    // while "1e-50" falls to zero.
    const std::pair<std::string, std::uint32_t> accepted[] = {
        {"1e+2", 0x42c80000}, {"1E5", 0x47c35000},     {"-0", 0x80000000},       {"+0", 0x00000000},
        {"-.5", 0xbf000000},  {"+5.", 0x40a00000},     {"00012.5000", 0x41480000}, {"1e-40", 0x000116c2},
        {"8e-46", 0x00000001}, {"1e-50", 0x00000000}, {"-1e-50", 0x80000000},   {"0.0001e-50", 0x00000000},
        {"1000e-60", 0x00000000}, {tiny, 0x00000000}, {"-" + tiny, 0x80000000}, {"1e-99999999999999999999", 0},
        {"3.4028235e38", 0x7f7fffff}, {"-3.4028235e38", 0xff7fffff}};
    for (const auto &[word, bits] : accepted) {
        SCOPED_TRACE(word.substr(0, 40));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parseFloat(word)), bits);
    }
    const char *notDecimal[] = {"+-1", "-+1", "--1", "++1", "-inf", "+inf", "infinity", "INF", "NaN", "-nan",
                                "0X10", "+.", "-.", ".e5", "1e5.", "1e5e5", " 1", "1 ", "1\t", "e5", "1.5.", "1e+-5",
                                "1_0", "\xd9\xa3", "0x1.8p1", "1e0x1"};
    for (const char *word : notDecimal) {
        SCOPED_TRACE(word);
        // Both parsers get the same words, since they must agree on the form and word the refusal
        // alike.
        EXPECT_EQ(scriptErrorOf([&] { parseFloat(word); }), "not a decimal number: " + quotedWord(word));
        EXPECT_EQ(scriptErrorOf([&] { parseDouble(word); }), "not a decimal number: " + quotedWord(word));
    }
    // "3.40282357e38" lies just past the midpoint between the largest float and 2^128, so it
    // rounds out of range, while "3.4028235e38" above rounds down to the largest float.
    // "0.0001e43" is 1e39 in another spelling.
    const std::string tooLarge[] = {"1e39", "-1e39", "3.40282357e38", "0.0001e43", huge, "1e99999999999999999999",
                                    "-1e99999999999999999999"};
    for (const std::string &word : tooLarge) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseFloat(word); }), "number too large: " + quotedWord(word));
    }
}

TEST(ParseDouble, RangeEdgesOfADouble)
{
    EXPECT_EQ(parseDouble("1e308"), 1e308);
    EXPECT_EQ(parseDouble("1e39"), 1e39);
    EXPECT_EQ(parseDouble("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(parseDouble("-1e-400")));
    // The nearest double is 1 + 2^-24, exactly halfway between the floats 1 and 1 + 2^-23.
    // Rounding that double again would give the even neighbour, 1, which is why parseFloat must
    // not go through parseDouble.
    EXPECT_EQ(parseDouble("1.000000059604644775390625001"), 1.0000000596046448);
    // The largest double is about 1.7976931348623157e308; the last word exceeds it by more than
    // half a step and so rounds to infinity.
    for (const char *word : {"1e400", "-1e400", "1.7976931348623159e308"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseDouble(word); }), "number too large: " + quotedWord(word));
    }
}

TEST(ParseInteger, OneSignAtMostAndRangeFaultsToldApart)
{
    EXPECT_EQ(parseInteger("-0", -5, 5), 0);
    EXPECT_EQ(parseInteger("+0", -5, 5), 0);
    EXPECT_EQ(parseInteger("-5", -5, 5), -5);
    EXPECT_EQ(parseInteger("+5", -5, 5), 5);
    for (const char *word : {"+-5", "-+5", "--5", "++5", "+ 5", "- 5", "5-", "1_0", "\xd9\xa3", "0x5", "5e0", "5.", "-"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseInteger(word, -5, 5); }), "not an integer: " + quotedWord(word));
    }
    // These words are well formed, so they must get the range message however long they are. Two
    // of them lie one past the ends of a 64-bit integer, and the last is 6 behind a run of zeros.
    for (const char *word : {"6", "-6", "99999999999999999999", "-99999999999999999999", "9223372036854775808",
                             "-9223372036854775809", "0000000000000000000000000000006"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseInteger(word, -5, 5); }), "value out of range -5..5: " + quotedWord(word));
    }
}

TEST(ParseRandomValue, BitPatternsAreExactlyEightHexDigitsAfter0xOr0X)
{
    EXPECT_EQ(parseRandomValue("0X3F000000"), 0.5f);
    EXPECT_EQ(parseRandomValue("0x3f7fFfFf"), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(parseRandomValue("0x00000000"), 0.0f);
    EXPECT_TRUE(std::signbit(parseRandomValue("0x80000000"))); // minus zero lies in [0, 1) as zero does
    // The words with a sign, a space, a 'g' or an underscore have the right ten characters and
    // reach the digit check; the others fail on their length.
    for (const char *word : {"0x-3f00000", "0x+3f00000", "0x 3f00000", "0x3f00000g", "0x", "0X", "0xx3f000000",
                             "0x1p-1", "0x1.8p-1", "0x3f00_000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "a bit pattern is 0x and 8 hex digits: " + quotedWord(word));
    }
    // In order: -1, infinity, minus infinity, a NaN and 1. The eight digits are in form, so the
    // message is about the value.
    for (const char *word : {"0xbf800000", "0x7f800000", "0xff800000", "0x7fc00000", "0X3F800000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "random value outside [0, 1): " + quotedWord(word));
    }
}

TEST(QuotedWord, ControlCharactersAndStrayBytesEscapedLongWordsCut)
{
    const std::string eighty(80, 'a');
    // Each accented letter takes two bytes, so this text is 160 bytes long yet must stay uncut:
    // the limit of 80 counts characters.
    const std::string eightyAccents = [] {
        std::string text;
        for (int i = 0; i < 80; ++i)
            text += "\xc3\xa9";
        return text;
    }();
    // The cut counts characters before escaping, so 100 control characters leave 80 escapes of
    // four characters each. The word with a NUL is built with its length, as a plain literal would
    // end there, and "\xc2\x9b" "1m" is split because the hex escape would otherwise take in the
    // 1.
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
        {std::string(100, '\x01'), "\"" + [] {
             std::string text;
             for (int i = 0; i < 80; ++i)
                 text += "\\x01";
             return text;
         }() + "\"..."},
    };
    for (const auto &[word, quoted] : cases) {
        SCOPED_TRACE(quoted.substr(0, 40));
        EXPECT_EQ(quotedWord(word), quoted);
    }
}

TEST(ReplaySession, LinesWithNulBytesOrLongerThanTheLimitAreRefusedCommentsSkipped)
{
    std::ostringstream out;
    ReplaySession session(Variant::Lagoon, out);
    // Exactly kLongestLine bytes with the '#'. It is accepted with "\r" added as well, so a
    // carriage return at the end does not count towards the limit.
    const std::string longest = "#" + std::string(ReplaySession::kLongestLine - 1, 'x');
    for (const std::string &line : {std::string("  # after spaces"), std::string("\t#after a tab"), std::string(" \t #"),
                                    std::string("#"), std::string("\t\t"), longest, longest + "\r"}) {
        SCOPED_TRACE(line.substr(0, 20));
        EXPECT_NO_THROW(session.execute(line));
    }
    EXPECT_EQ(out.str(), "");
    // Columns count from 1, and a NUL is refused even inside a comment. A '#' opens a comment only
    // as the first character after blanks, so "dump state # not a comment" has five arguments. A
    // word's form is judged before its range, as the two lines with -1000.5 show.
    const std::pair<std::string, std::string> refused[] = {
        {longest + "x", "line longer than 1 MiB"},
        {longest + "x\r", "line longer than 1 MiB"},
        {std::string("# a\0b", 5), "NUL byte at column 4"},
        {std::string("\0", 1), "NUL byte at column 1"},
        {std::string("dump state\0", 11), "NUL byte at column 11"},
        {"dump state # not a comment", "dump takes 1 argument, got 5"},
        {"tick#", "unknown command \"tick#\""},
        {"bog\x01us", "unknown command \"bog\\x01us\""},
        {std::string(100, 'q'), "unknown command \"" + std::string(80, 'q') + "\"..."},
        {"dump st\x7f", "unknown dump \"st\\x7f\""},
        {"viscosity 1\x02", "not an integer: \"1\\x02\""},
        {"height 0 0 1e\x1b", "not a decimal number: \"1e\\x1b\""},
        {"height 0 0 -1000.5\x85", "not a decimal number: \"-1000.5\\x85\""},
        {"height 0 0 -1000.5", "height out of range -1000..1000: \"-1000.5\""},
        {"random 0x3f\x0b" "00000", "a bit pattern is 0x and 8 hex digits: \"0x3f\\x0b00000\""},
        {"dump png", "dump png takes the name of the file to write, got 0 words"},
        {"dump png a b", "dump png takes the name of the file to write, got 2 words"},
    };
    for (const auto &[line, message] : refused) {
        SCOPED_TRACE(line.substr(0, 20));
        const std::string &faulty = line; // clang before 16 cannot capture a structured binding in a lambda
        EXPECT_EQ(scriptErrorOf([&] { session.execute(faulty); }), message);
    }
    try {
        // A missing picture is reported as a PictureError, with the control character in its path
        // escaped as in the script errors.
        session.execute("image no/such/\x01picture.bmp");
        ADD_FAILURE() << "loaded";
    } catch (const PictureError &error) {
        EXPECT_EQ(std::string(error.what()), "cannot load picture \"no/such/\\x01picture.bmp\": no such file");
    }
}

// The PNG holds the view exactly: read back, every pixel equals the session's own view, after a frame whose
// shades go both ways on a black picture.
TEST(ReplaySession, PngDumpHoldsTheViewPixelForPixel)
{
    // The process id keeps test processes that run at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() / ("view-" + std::to_string(::getpid()) + ".png")).string();
    std::ostringstream out;
    ReplaySession session(Variant::Shallows, out);
    for (const char *line : {"start", "viscosity 100", "height 10 10 100", "height 30 30 -100", "height 50 50 50", "step",
                             "draw force"})
        session.execute(line);
    session.execute("dump png " + path);
    EXPECT_EQ(out.str(), "png " + path + "\n");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    // Removed as soon as it is loaded, because a failing ASSERT below would leave the test early.
    std::remove(path.c_str());
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 400);
    EXPECT_FALSE(image.hasAlphaChannel());
    int lit = 0, mismatches = 0;
    // Both loops stop at five mismatches, so a wholly wrong picture does not flood the report with
    // 160000 failures.
    for (int y = 0; y < 400 && mismatches < 5; ++y) {
        for (int x = 0; x < 400 && mismatches < 5; ++x) {
            const QRgb rgb = image.pixel(x, y);
            const ViewPixel pixel = session.view().pixel(x, y);
            lit += pixel != ViewPixel{};
            if (qRed(rgb) != pixel.red || qGreen(rgb) != pixel.green || qBlue(rgb) != pixel.blue) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    // Two blank pictures would also match pixel for pixel; this shows that something was drawn.
    EXPECT_GT(lit, 25) << "the raised nodes show";
    EXPECT_EQ(session.view().pixel(50, 50), (ViewPixel{90, 90, 90})) << "node (10, 10): shade 90 on black";
}

TEST(ReplaySession, BadLinesThrowAndGoodLinesDump)
{
    std::ostringstream out;
    ReplaySession session(Variant::Shallows, out);
    session.execute("# a comment");
    session.execute("   ");
    // A script with CRLF line ends hands over lines like this one.
    session.execute("start\r");
    session.execute("dump   state");
    EXPECT_EQ(out.str(), "state damping=3f7d70a4 wallMode=0 mouseDown=0 lastX=-10 lastY=-10 curX=0 curY=0 rain=0 "
                         "queued=0 label3=\n");
    // The same session takes all of these in turn, so each refusal must leave it able to judge the
    // next line. "random 0.5 1.5" has a good first value and is refused for its second.
    for (const char *line : {"distortion 20", "viscosity 0", "tick now", "dump nothing", "jump", "rainfall", "rain maybe",
                             "random 0.5 1.5", "height 82 0 1", "height 0 0 1000.5", "draw quickly", "press 1"}) {
        SCOPED_TRACE(line);
        EXPECT_ANY_THROW(session.execute(line));
    }
    std::ostringstream more;
    ReplaySession lagoon(Variant::Lagoon, more);
    lagoon.execute("random 0.5 0.25");
    lagoon.execute("dump state");
    // The space after the digit ends the value, so that "queued=2 " does not match a count such as
    // 20.
    EXPECT_NE(more.str().find("distortion=0 "), std::string::npos);
    EXPECT_NE(more.str().find("queued=2 "), std::string::npos);
}

} // namespace
} // namespace waves
