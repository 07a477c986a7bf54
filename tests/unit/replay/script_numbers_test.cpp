#include "render/quoted_word.h"
#include "replay/script_numbers.h"
#include "tests/unit/replay/script_error_of.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace waves {
namespace {

TEST(ParseInteger, SignAndDigitsWithinTheRange)
{
    EXPECT_EQ(parseInteger("12", 1, 100), 12);
    EXPECT_EQ(parseInteger("+7", 1, 100), 7);
    EXPECT_EQ(parseInteger("-32768", -32768, 32767), -32768);
    EXPECT_EQ(parseInteger("007", 1, 100), 7);
    for (const char *word : {"", "-", "+", "1.0", "1e2", "0x10", "12a", " 1", "101", "0", "99999999999999999999"}) {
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
    for (const char *word : {"", "abc", "inf", "nan", "0x1p3", "1e", "1e+", ".", "-", "1..2", "1e39", "1,5"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseFloat(word), ScriptError);
    }
}

TEST(ParseRandomValue, DecimalsAndBitPatternsInsideTheUnitInterval)
{
    EXPECT_EQ(parseRandomValue("0x3f000000"), 0.5f);
    EXPECT_EQ(parseRandomValue("0x3F7FFFFF"), std::nextafter(1.0f, 0.0f));
    EXPECT_EQ(parseRandomValue("0.25"), 0.25f);
    EXPECT_EQ(parseRandomValue("0"), 0.0f);
    for (const char *word : {"0x3f800000", "0.99999999", "1", "-0.1", "0x7fc00000", "0x3f00000", "0x3f0000000", "0xzz000000", "2"}) {
        SCOPED_TRACE(word);
        EXPECT_THROW(parseRandomValue(word), ScriptError);
    }
}

// Decimals as strtof and strtod read them, in the form sign? digits (. digits?)? (e sign? digits)?: a leading
// '+' taken, infinities, NaNs and hex floats refused, a value too small the zero of its sign, one too large
// refused as such, however its digits and exponent put it.
TEST(ParseFloat, EverySignExponentAndRangeEdgeKeepsItsMeaning)
{
    const std::string tiny = "0." + std::string(1000, '0') + "1";
    const std::string huge = "1" + std::string(50, '0');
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
        EXPECT_EQ(scriptErrorOf([&] { parseFloat(word); }), "not a decimal number: " + quotedWord(word));
        EXPECT_EQ(scriptErrorOf([&] { parseDouble(word); }), "not a decimal number: " + quotedWord(word));
    }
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
    EXPECT_EQ(parseDouble("1.000000059604644775390625001"), 1.0000000596046448);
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
    for (const char *word : {"0x-3f00000", "0x+3f00000", "0x 3f00000", "0x3f00000g", "0x", "0X", "0xx3f000000",
                             "0x1p-1", "0x1.8p-1", "0x3f00_000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "a bit pattern is 0x and 8 hex digits: " + quotedWord(word));
    }
    for (const char *word : {"0xbf800000", "0x7f800000", "0xff800000", "0x7fc00000", "0X3F800000"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(scriptErrorOf([&] { parseRandomValue(word); }), "random value outside [0, 1): " + quotedWord(word));
    }
}

} // namespace
} // namespace waves
