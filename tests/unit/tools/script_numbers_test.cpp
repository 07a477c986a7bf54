#include "tools/replay_session.h"
#include "tools/script_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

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

TEST(ReplaySession, BadLinesThrowAndGoodLinesDump)
{
    std::ostringstream out;
    ReplaySession session(Variant::Shallows, out);
    session.execute("# a comment");
    session.execute("   ");
    session.execute("start\r");
    session.execute("dump   state");
    EXPECT_EQ(out.str(), "state damping=3f7d70a4 wallMode=0 mouseDown=0 lastX=-10 lastY=-10 curX=0 curY=0 rain=0 "
                         "queued=0 label3=\n");
    for (const char *line : {"distortion 20", "viscosity 0", "tick now", "dump nothing", "jump", "rainfall", "rain maybe",
                             "random 0.5 1.5", "height 82 0 1", "height 0 0 1000.5", "draw quickly", "press 1"}) {
        SCOPED_TRACE(line);
        EXPECT_ANY_THROW(session.execute(line));
    }
    std::ostringstream more;
    ReplaySession lagoon(Variant::Lagoon, more);
    lagoon.execute("random 0.5 0.25");
    lagoon.execute("dump state");
    EXPECT_NE(more.str().find("distortion=0 "), std::string::npos);
    EXPECT_NE(more.str().find("queued=2 "), std::string::npos);
}

} // namespace
} // namespace waves
