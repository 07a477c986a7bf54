/*
 * Feeds script lines to replay sessions and checks the text they print, the errors they raise and
 * the picture they dump. A session writes to a string stream, so a test can run lines in order and
 * then compare what was printed. Script errors are turned into their message text, which lets
 * tables pair a faulty line with its exact wording. Commands change the session for the lines
 * after them, so the state is dumped where side effects matter. One helper replays the same
 * commands with two spellings of a number so that the outcomes can be compared.
 */
#include "picture/picture_loader.h"
#include "quoting/quoted_word.h"
#include "replay/replay_session.h"
#include "tests/support/view_pixel.h"
#include "tests/unit/replay/script_error_of.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace waves {
namespace {

// What a fresh session prints for the lines, with the word in place of each @, then the message of the first
// faulty line with the quoted word shown as @: two words that the commands read alike give the same outcome.
std::string outcomeWith(Variant variant, const std::vector<std::string> &lines, const std::string &word)
{
    // A new session for each call, so nothing an earlier spelling did can reach the next outcome.
    std::ostringstream out;
    ReplaySession session(variant, out);
    const std::string quoted = quotedWord(word);
    for (std::string line : lines) {
        // The search resumes behind the inserted word, so an @ within the word is left alone and a
        // word of a million characters is not scanned again.
        for (std::size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at + word.size()))
            line.replace(at, 1, word);
        std::string error = scriptErrorOf([&] { session.execute(line); });
        if (error != "no error") {
            // Two spellings are quoted differently in otherwise equal messages, so the quoted word
            // is turned back into @ before comparing. A message that does not quote the word stays
            // as it is.
            if (const std::size_t at = error.find(quoted); at != std::string::npos)
                error.replace(at, quoted.size(), "@");
            return out.str() + error;
        }
    }
    return out.str();
}

TEST(ReplaySession, LinesWithNulBytesOrLongerThanTheLimitAreRefusedCommentsSkipped)
{
    std::ostringstream out;
    ReplaySession session(Variant::Lagoon, out);
    // The # and the filler together make exactly kLongestLine characters, the longest line
    // accepted. A carriage return at the end is not counted, so the same line with one added also
    // passes.
    const std::string longest = "#" + std::string(ReplaySession::kLongestLine - 1, 'x');
    for (const std::string &line : {std::string("  # after spaces"), std::string("\t#after a tab"), std::string(" \t #"),
                                    std::string("#"), std::string("\t\t"), longest, longest + "\r"}) {
        SCOPED_TRACE(line.substr(0, 20));
        EXPECT_NO_THROW(session.execute(line));
    }
    EXPECT_EQ(out.str(), "");
    // NUL bytes are refused even in a comment, and columns count from 1. Those strings are built
    // with an explicit length, because a plain literal would end at the NUL. A # starts a comment
    // only at the head of a line, after blanks at most, so "dump state # not a comment" has 5
    // arguments. Quoted words show control and high bytes as hex escapes and are cut after 80
    // characters.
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
        // A height is too large when its nearest double is infinite; any other is checked on its nearest double.
        {"height 0 0 1e39", "height out of range -1000..1000: \"1e39\""},
        {"height 0 0 3.4028236e38", "height out of range -1000..1000: \"3.4028236e38\""},
        {"height 0 0 1000.0000000001", "height out of range -1000..1000: \"1000.0000000001\""},
        {"height 0 0 1e309", "number too large: \"1e309\""},
        {"height 0 0 -10e9223372036854775807", "number too large: \"-10e9223372036854775807\""},
        // A line too long is refused for its length, whatever NUL it holds.
        {longest + std::string(1, '\0'), "line longer than 1 MiB"},
        {std::string(1, '\0') + longest, "line longer than 1 MiB"},
        {"random 0x3f\x0b" "00000", "a bit pattern is 0x and 8 hex digits: \"0x3f\\x0b00000\""},
        {"dump png", "dump png takes the name of the file to write, got 0 words"},
        {"dump png a b", "dump png takes the name of the file to write, got 2 words"},
    };
    for (const auto &[line, message] : refused) {
        SCOPED_TRACE(line.substr(0, 20));
        const std::string &faulty = line; // clang before 16 cannot capture a structured binding in a lambda
        EXPECT_EQ(scriptErrorOf([&] { session.execute(faulty); }), message);
    }
    // A picture that cannot be loaded raises PictureError, so the message is read from that type;
    // the path is quoted with the same escapes.
    try {
        session.execute("image no/such/\x01picture.bmp");
        ADD_FAILURE() << "loaded";
    } catch (const PictureError &error) {
        EXPECT_EQ(std::string(error.what()), "cannot load picture \"no/such/\\x01picture.bmp\": no such file");
    }
}

// A decimal's digits and exponent mean the same to every command that reads one, up to the longest line: each
// word here acts exactly as its plain spelling, or is refused for the same reason.
TEST(ReplaySession, EveryCommandReadsAHugeExponentOrALongDecimalAsItsPlainSpelling)
{
    // Leaves 64 characters for the rest of the line. The tightest case is random with seven more
    // values: 35 characters around the word and 23 in it beside the zeros, 58 in all.
    const std::size_t zeros = ReplaySession::kLongestLine - 64;
    // Several exponents sit at the ends of the 64-bit range, where moving the decimal point into
    // the exponent would overflow: 10e9223372036854775807 is 1e9223372036854775808. Others balance
    // long runs of zeros against the exponent: 5 with 100000 zeros and e-100001 is 5 * 10^-1 =
    // 0.5, so neither part may be cut off on its own.
    const std::pair<std::string, std::string> spellings[] = {
        {"10e9223372036854775807", "1e999"},
        {"-10e9223372036854775807", "-1e999"},
        {"123e9223372036854775806", "1e999"},
        {"0.001e9223372036854775807", "1e999"},
        {"0." + std::string(zeros, '0') + "1e9223372036854775807", "1e999"},
        {"1e-2147483649", "0"},
        {"0.001e-9223372036854775807", "0"},
        {"-0.001e-9223372036854775808", "-0"},
        {"1" + std::string(zeros, '0') + "e-9223372036854775807", "0"},
        {"5" + std::string(100000, '0') + "e-100001", "0.5"},
        {"0." + std::string(zeros, '0') + "25e" + std::to_string(zeros + 1), "2.5"},
        {"1000.00000000000000001", "1000"},
        {"-1" + std::string(100000, '0') + "e-99997", "-1000"},
    };
    // Each list ends in a dump, so a number read differently shows in the output and not only in
    // the errors.
    const std::pair<Variant, std::vector<std::string>> commands[] = {
        {Variant::Lagoon, {"start", "random @ 0.5 0.5 0.5 0.5 0.5 0.5 0.5", "rainfall", "dump mesh", "dump state"}},
        {Variant::Lagoon, {"start", "press @ 5", "dump state", "dump mesh"}},
        {Variant::Shallows, {"start", "press 5 7", "move @ 5", "dump state"}},
        {Variant::Shallows, {"height 3 4 @", "dump mesh"}},
    };
    for (const auto &[word, plain] : spellings) {
        for (const auto &[variant, lines] : commands) {
            SCOPED_TRACE(lines[1].substr(0, 7) + " " + word.substr(0, 40) + " (" + std::to_string(word.size()) +
                         " characters)");
            EXPECT_EQ(outcomeWith(variant, lines, word), outcomeWith(variant, lines, plain));
        }
    }
    // The comparisons above would also hold if errors were lost on both sides; this pins one
    // message, with the word shown as @.
    EXPECT_EQ(outcomeWith(Variant::Lagoon, {"random @"}, "10e9223372036854775807"), "number too large: @");
}

// The PNG holds the view exactly: read back, every pixel equals the session's own view, after a frame whose
// shades go both ways on a black picture.
TEST(ReplaySession, PngDumpHoldsTheViewPixelForPixel)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("view.png")).toStdString();
    std::ostringstream out;
    ReplaySession session(Variant::Shallows, out);
    for (const char *line : {"start", "viscosity 100", "height 10 10 100", "height 30 30 -100", "height 50 50 50", "step",
                             "draw force"})
        session.execute(line);
    session.execute("dump png " + path);
    EXPECT_EQ(out.str(), "png " + path + "\n");
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 400);
    EXPECT_FALSE(image.hasAlphaChannel());
    int lit = 0, mismatches = 0;
    for (int y = 0; y < 400 && mismatches < 5; ++y) {
        for (int x = 0; x < 400 && mismatches < 5; ++x) {
            const QRgb rgb = image.pixel(x, y);
            const ViewPixel pixel = viewPixel(session.view(), x, y);
            lit += pixel != ViewPixel{};
            if (qRed(rgb) != pixel.red || qGreen(rgb) != pixel.green || qBlue(rgb) != pixel.blue) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    // Guards against two black images agreeing; one cell alone has 25 pixels.
    EXPECT_GT(lit, 25) << "the raised nodes show";
    // Height 100 gives shade 90; stored, 90 / 256 * 255 = 89.65 rounds to 90.
    EXPECT_EQ(viewPixel(session.view(), 50, 50), (ViewPixel{90, 90, 90})) << "node (10, 10): shade 90 on black";
}

// Every command and dump, given arguments it does not take, says what it takes; nothing has run.
TEST(ReplaySession, EveryCommandSaysWhatItTakes)
{
    // The number of arguments is checked before their meaning: "dump nothing now" is refused for
    // its 2 arguments, "dump nothing" for its name. The rain rate is tried just outside both ends,
    // at 0 and 65, and command names must match in full and in case.
    const std::pair<const char *, const char *> refused[] = {
        {"image", "image takes 1 argument, got 0"},
        {"image a b", "image takes 1 argument, got 2"},
        {"start now", "start takes 0 arguments, got 1"},
        {"press 1", "press takes 2 arguments, got 1"},
        {"move 1 2 3", "move takes 2 arguments, got 3"},
        {"release 1", "release takes 0 arguments, got 1"},
        {"viscosity", "viscosity takes 1 argument, got 0"},
        {"distortion 20 30", "distortion takes 1 argument, got 2"},
        {"wall on", "wall takes 0 arguments, got 1"},
        {"reset all", "reset takes 0 arguments, got 1"},
        {"rain", "rain takes on, off or rate N"},
        {"rain on off", "rain takes on, off or rate N"},
        {"rain maybe", "rain takes on, off or rate N"},
        {"rain rate", "rain takes on, off or rate N"},
        {"rain rate 4 4", "rain takes on, off or rate N"},
        {"rain rate 0", "value out of range 1..64: \"0\""},
        {"rain rate 65", "value out of range 1..64: \"65\""},
        {"rain rate 2.5", "not an integer: \"2.5\""},
        {"pause", "pause takes 1 argument, got 0"},
        {"pause yes", "pause takes on or off, got \"yes\""},
        {"pause on off", "pause takes 1 argument, got 2"},
        {"fit", "fit takes 1 argument, got 0"},
        {"fit contain", "fit takes cover or whole, got \"contain\""},
        {"random", "random takes at least one value"},
        {"tick 2", "tick takes 0 arguments, got 1"},
        {"draw now", "draw takes nothing or force"},
        {"draw force force", "draw takes nothing or force"},
        {"step 2", "step takes 0 arguments, got 1"},
        {"graph row", "graph takes 0 arguments, got 1"},
        {"rainfall 3", "rainfall takes 0 arguments, got 1"},
        {"disturb 1", "disturb takes 2 arguments, got 1"},
        {"disturb 1 2 3", "disturb takes 2 arguments, got 3"},
        {"line 1 2 3", "line takes 4 arguments, got 3"},
        {"line 1 2 3 4 5", "line takes 4 arguments, got 5"},
        {"height 1 2", "height takes 3 arguments, got 2"},
        {"height 1 2 3 4", "height takes 3 arguments, got 4"},
        {"dump", "dump takes 1 argument, got 0"},
        {"dump mesh now", "dump takes 1 argument, got 2"},
        {"dump heightmap now", "dump takes 1 argument, got 2"},
        {"dump frame now", "dump takes 1 argument, got 2"},
        {"dump graphs now", "dump takes 1 argument, got 2"},
        {"dump nothing now", "dump takes 1 argument, got 2"},
        {"dump nothing", "unknown dump \"nothing\""},
        {"dump sta", "unknown dump \"sta\""},
        {"Start", "unknown command \"Start\""},
        {"sta", "unknown command \"sta\""},
    };
    std::ostringstream out;
    ReplaySession session(Variant::Lagoon, out);
    session.execute("start");
    for (const auto &[line, message] : refused) {
        SCOPED_TRACE(line);
        const char *faulty = line; // clang before 16 cannot capture a structured binding in a lambda
        EXPECT_EQ(scriptErrorOf([&] { session.execute(faulty); }), message);
    }
    // The refused lines all ran on this one session, so a single dump at the end shows whether one
    // of them changed this state before it was refused.
    session.execute("dump state");
    EXPECT_EQ(out.str(), "state damping=3f7d70a4 distortion=20 wallMode=0 mouseDown=0 lastX=-10 lastY=-10 curX=0 "
                         "curY=0 rain=0 queued=0 label3=\n");
}

TEST(ReplaySession, BadLinesThrowAndGoodLinesDump)
{
    std::ostringstream out;
    ReplaySession session(Variant::Shallows, out);
    session.execute("# a comment");
    session.execute("   ");
    // The carriage return of a line ending is dropped, so the command is plain start.
    session.execute("start\r");
    session.execute("dump   state");
    EXPECT_EQ(out.str(), "state damping=3f7d70a4 wallMode=0 mouseDown=0 lastX=-10 lastY=-10 curX=0 curY=0 rain=0 "
                         "queued=0 label3=\n");
    // Some of these are good in shape but wrong in value: random does not take 1.5, and 1000.5 is
    // just above the height limit of 1000. Only the refusal counts here, not the type of the
    // error.
    for (const char *line : {"distortion 20", "viscosity 0", "tick now", "dump nothing", "jump", "rainfall", "rain maybe",
                             "random 0.5 1.5", "height 82 0 1", "height 0 0 1000.5", "draw quickly", "press 1"}) {
        SCOPED_TRACE(line);
        EXPECT_ANY_THROW(session.execute(line));
    }
    std::ostringstream more;
    ReplaySession lagoon(Variant::Lagoon, more);
    lagoon.execute("random 0.5 0.25");
    lagoon.execute("dump state");
    // Without start the distortion is still 0, whereas a started session shows 20, and the two
    // values wait in the queue. The space after each number keeps 2 from matching 20.
    EXPECT_NE(more.str().find("distortion=0 "), std::string::npos);
    EXPECT_NE(more.str().find("queued=2 "), std::string::npos);
}

} // namespace
} // namespace waves
