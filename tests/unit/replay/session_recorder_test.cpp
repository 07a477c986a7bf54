/*
 * Checks that what SessionRecorder writes is a script the replay code reads back to the same
 * floats, paths and session. The smaller tests take the text forms by themselves; the central one
 * drives a model and a recorder side by side, then feeds the recorder's text to a ReplaySession
 * and compares the two ends. The last two tests cover the recorder's two stores, memory and file,
 * which can stop independently: either one stops with a single notice, fetched by takeNotice,
 * while the other goes on.
 */
#include "replay/replay_session.h"
#include "replay/script_numbers.h"
#include "replay/script_paths.h"
#include "replay/session_recorder.h"
#include "tests/support/scene_picture.h"
#include "tests/support/seeded_random_source.h"
#include "tests/support/temporary_folder.h"
#include "tests/unit/replay/script_error_of.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace waves {
namespace {

// Every float a pointer event can carry reads back as itself, the sign of zero included.
TEST(SessionRecorder, FloatsReadBackAsThemselves)
{
    // The extremes matter as much as the plain values: the smallest subnormal, the largest float,
    // and the float right after 200, which too few digits would turn back into 200.
    const float values[] = {0.0f, -0.0f, 0.1f, 12.7f, 399.99997f, -5.25f, 1e-8f, 123456.79f,
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::nextafter(200.0f, 201.0f)};
    for (const float value : values) {
        const std::string text = SessionRecorder::floatText(value);
        SCOPED_TRACE(text);
        // Comparing bits tells -0.0f from 0.0f, which == does not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(parseFloat(text)), std::bit_cast<std::uint32_t>(value));
    }
}

// Paths are written plain where they can be and quoted where they must be, and read back as they were.
TEST(SessionRecorder, PathsAreQuotedWhereTheyMustBeAndReadBack)
{
    // Each row is a path and its written form, here with C++ escapes on top. A # calls for quotes
    // only at the start, and bytes outside printable ASCII become \x and two hex digits, so the
    // two bytes of the accented letter are written one by one.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/me/beach.png", "/home/me/beach.png"},
        {"/home/me/my beach.png", "\"/home/me/my beach.png\""},
        {"a\tb", "\"a\\tb\""},
        {"say \"hi\".png", "\"say \\\"hi\\\".png\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nfeed", "\"line\\nfeed\""},
        {"#hash.png", "\"#hash.png\""},
        {"not#first", "not#first"},
        {"caf\xc3\xa9.png", "\"caf\\xc3\\xa9.png\""},
        {std::string("\x01\x7f\xff", 3), "\"\\x01\\x7f\\xff\""},
    };
    for (const auto &[path, written] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(scriptPath(path), written);
        // Only quoted forms go through the unquoting. The blank and tab added after the closing
        // quote must be ignored, unlike the stray word refused in the next test.
        if (written.front() == '"') {
            EXPECT_EQ(unquotedScriptPath(written + " \t"), path);
        }
    }
}

// A quoted path that is not whole is a script error, as the driver reads it.
TEST(SessionRecorder, FaultyQuotedPathsAreScriptErrors)
{
    std::ostringstream out;
    ReplaySession session(Variant::Lagoon, out);
    // The commands open, image and dump png report path faults in the same way. In the second row
    // the message quotes the escape in turn, which doubles its backslash.
    const std::pair<std::string, std::string> cases[] = {
        {"open \"a b.png", "the quoted path has no closing quote"},
        {"image \"a\\qb\"", "unknown escape in a quoted path: \"\\\\q\""},
        {"open \"a\\x4\"", "\\x in a quoted path takes two hex digits"},
        {"open \"a\\x00\"", "a path cannot hold a NUL byte (\\x00)"},
        {"dump png \"a.png\" b", "nothing may follow the quoted path, got \"b\""},
    };
    // One session takes all the rows, so a refused line must leave it able to judge the next.
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.first);
        EXPECT_EQ(scriptErrorOf([&] { session.execute(refused.first); }), refused.second);
    }
}

// A session recorded as the window records it, events, rain and ticks, and a picture named with spaces and
// quotes, played by the driver ends on the same view and the same state.
TEST(SessionRecorder, ARecordingReplaysToTheSameViewAndState)
{
    for (const Variant variant : {Variant::Lagoon, Variant::Shallows}) {
        SCOPED_TRACE(std::string(variantName(variant)));
        const TemporaryFolder folder;
        const std::string picture = (folder.path() / "a \"quoted\" picture.bmp").string();
        ASSERT_TRUE(writeScenePicture(picture));
        SeededRandomSource seeded(7);
        // Wraps the seeded source to log what the model draws, so the recording carries the
        // numbers themselves and the replay needs no seed.
        LoggedRandomSource random(seeded);
        Form1Model model(variant, random);
        SessionRecorder recorder("test session");
        FrameAndViewRecorder frames;
        GraphRecorder graphs;
        recorder.image(picture);
        model.loadImg(scenePictureSurface());
        model.setPointerStartValues();
        model.setStartParameters();
        model.initMesh();
        recorder.start();
        // The model ticks first, because only then does the log hold the numbers this tick used;
        // the recorder writes them on a random line ahead of the tick line.
        const auto tick = [&] {
            model.tick(nullptr, frames, graphs);
            recorder.tick(random.takeLog());
        };
        model.setRainChecked(true);
        recorder.rain(true);
        // Events come before the tick of their step, for the model and the recorder alike. The
        // coordinates are fractional, such as 121.6 and 140.8 at the press, so a float written
        // inexactly could shift the view. The reset at step 20 leaves ten ticks to run after it.
        for (int i = 0; i < 30; ++i) {
            const float x = 100.3f + 7.1f * i, y = 150.7f - 3.3f * i;
            if (i == 3) {
                model.pointerPressed(x, y);
                recorder.press(x, y);
            }
            model.pointerMoved(x, y);
            recorder.move(x, y);
            if (i == 12) {
                model.pointerReleased();
                recorder.release();
                model.wallToggleClicked();
                recorder.wall();
                model.viscosityChanged(30);
                recorder.viscosity(30);
            }
            if (i == 20) {
                model.resetClicked();
                recorder.reset();
            }
            tick();
        }
        std::ostringstream dumps;
        // The session gets only the variant and the text; picture, events and random numbers must
        // come from the recorded lines.
        ReplaySession session(variant, dumps);
        std::istringstream lines(recorder.text());
        for (std::string line; std::getline(lines, line);)
            session.execute(line);
        EXPECT_EQ(session.view().rgbRows(), frames.view().rgbRows());
        EXPECT_EQ(session.model().water().wallMode(), model.water().wallMode());
        // Bits again, so that a damping value off by its last bit fails.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(session.model().water().damping()),
                  std::bit_cast<std::uint32_t>(model.water().damping()));
        EXPECT_EQ(recorder.ticks(), 30);
    }
}

// The recording in memory stops at its bound after its last whole tick, says so once, and the file goes on.
TEST(SessionRecorder, MemoryStopsAtItsBoundAndTheFileGoesOn)
{
    const TemporaryFolder folder;
    const std::string file = (folder.path() / "session.txt").string();
    // The bound is in bytes. One tick takes 34 here, so the twenty below (680) cannot fit.
    SessionRecorder recorder("bounded", 200);
    recorder.writeTo(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), file);
    recorder.image("/p.bmp");
    recorder.start();
    const float values[] = {0.25f, 0.5f};
    for (int tick = 0; tick < 20; ++tick)
        recorder.tick(values);
    const std::string tickLines = "random 0x3e800000 0x3f000000\ntick\n";
    const std::string kept = recorder.text();
    EXPECT_TRUE(recorder.memoryFull());
    EXPECT_LE(kept.size(), 200u);
    // With the check above, this pins the stopping point: within the bound, yet with no room for
    // another tick.
    EXPECT_GT(kept.size() + tickLines.size(), 200u);
    EXPECT_TRUE(kept.ends_with(tickLines)) << kept;
    // The 6 is the length of "start\n"; what follows it is whole ticks, so 170 bytes would mean 5.
    // ticks() therefore counts the ticks kept in memory, not those handed in.
    EXPECT_EQ(recorder.ticks(), static_cast<long>((kept.size() - kept.find("start\n") - 6) / tickLines.size()));
    const std::optional<std::string> notice = recorder.takeNotice();
    ASSERT_TRUE(notice);
    // The notice gives the bound in whole MiB, and 200 bytes make 0.
    EXPECT_NE(notice->find("has reached its bound of 0 MiB"), std::string::npos) << *notice;
    // The 21st tick, after the notice was taken: it must neither raise another nor change the text
    // in memory.
    recorder.tick(values);
    EXPECT_EQ(recorder.takeNotice(), std::nullopt);
    EXPECT_EQ(recorder.text(), kept);
    // Read while the recorder still exists, so its lines must have reached the file by now.
    std::ifstream written(file);
    const std::string whole((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(whole.starts_with(kept));
    // The file has all 21 ticks, so it is longer than memory by the ticks memory left out: if 5
    // were kept, 16 times 34 bytes.
    EXPECT_EQ(whole.size(), kept.size() + static_cast<std::size_t>(21 - recorder.ticks()) * tickLines.size());
}

// A file that cannot take a write stops being written, with the system's reason, once; memory goes on.
TEST(SessionRecorder, AFailedWriteStopsTheFileWithItsReason)
{
    SessionRecorder recorder("full");
    // On Linux this device opens normally but fails writes with "No space left on device".
    recorder.writeTo(::open("/dev/full", O_WRONLY), "/dev/full");
    recorder.start();
    EXPECT_EQ(recorder.takeNotice(), "cannot write the recording to \"/dev/full\": No space left on device; it is no "
                                     "longer written there, and the session goes on");
    // A tick without random numbers writes no random line, as the final text shows.
    recorder.tick({});
    EXPECT_EQ(recorder.takeNotice(), std::nullopt);
    EXPECT_EQ(recorder.text(), "# full\nstart\ntick\n");
}

} // namespace
} // namespace waves
