// The drivers' --frames and --movie: every tick's view as a PNG or a frame of a movie of each format, as the
// tools that read those files see them; the usage errors, and failures that must leave nothing under the name.

#include "tests/reliability/limited_run.h"
#include "tests/reliability/replay_drivers.h"
#include "tests/support/folder_files.h"
#include "tests/support/rainy_session.h"
#include "tests/support/scene_picture.h"
#include "tests/support/temporary_folder.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace waves::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 12;

/// A folder with a picture and a session of kTicks ticks with rain and a stroke over it.
class SessionFolder {
public:
    SessionFolder()
    {
        EXPECT_TRUE(writeScenePicture(path() / "picture.bmp"));
        std::ofstream(script()) << sessionLines();
    }

    const fs::path &path() const { return m_folder.path(); }
    std::string file(const std::string &name) const { return (path() / name).string(); }
    std::string script() const { return file("session.replay"); }

    std::string sessionLines() const { return rainySession(file("picture.bmp"), kTicks); }

private:
    TemporaryFolder m_folder;
};

RunResult runDriver(const Driver &driver, std::vector<std::string> arguments, const std::string &input = {},
                    RunLimits limits = driverLimits())
{
    arguments.insert(arguments.begin(), driver.path);
    return runLimited(arguments, input, limits);
}

// What ffprobe reads of a movie's first video stream, counting its frames by decoding them: "codec_name" to
// "h264" and so on.
std::map<std::string, std::string> probed(const std::string &movie)
{
    const RunResult run = runLimited({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                      "-show_entries", "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                                      "-of", "default=noprint_wrappers=1", movie},
                                     "", RunLimits{});
    EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
    std::map<std::string, std::string> fields;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

struct MovieCase {
    std::string extension;
    std::string codec;
    std::string pixels;
};

// Each format as ffprobe reads it: one frame a tick at 20 a second, 400 x 400, the pixels players take.
TEST(DriverMovie, EveryFormatHasOneFrameATickAtTwentyASecond)
{
    const MovieCase cases[] = {{"mp4", "h264", "yuv420p"}, {"webm", "vp9", "yuv420p"}, {"gif", "gif", "bgra"}};
    for (const Driver &driver : kDrivers) {
        const SessionFolder folder;
        for (const MovieCase &movie : cases) {
            SCOPED_TRACE(driver.name() + " " + movie.extension);
            const std::string file = folder.file("session." + movie.extension);
            const RunResult run = runDriver(driver, {"--movie", file, folder.script()});
            ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, "");
            const std::map<std::string, std::string> fields = probed(file);
            EXPECT_EQ(fields.at("codec_name"), movie.codec);
            EXPECT_EQ(fields.at("pix_fmt"), movie.pixels);
            EXPECT_EQ(fields.at("width") + "x" + fields.at("height"), "400x400");
            EXPECT_EQ(fields.at("r_frame_rate"), "20/1");
            EXPECT_EQ(fields.at("nb_read_frames"), std::to_string(kTicks));
        }
        // No temporary is left beside the movies.
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"picture.bmp", "session.replay", "session.mp4",
                                                                 "session.webm", "session.gif"}));
    }
}

// FFmpeg reads no animated WebP; webpmux lists its frames, each shown for 50 ms, and the loop for ever.
TEST(DriverMovie, AnimatedWebpHasOneFrameOfFiftyMillisecondsATick)
{
    const SessionFolder folder;
    const std::string file = folder.file("session.webp");
    const RunResult run = runDriver(kDrivers[0], {"--movie=" + file, folder.script()});
    ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
    const RunResult info = runLimited({"webpmux", "-info", file}, "", RunLimits{});
    ASSERT_TRUE(info.exited && info.exitStatus == 0) << info.describe();
    EXPECT_NE(info.out.find("Canvas size: 400 x 400"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Loop Count : 0"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Number of frames: " + std::to_string(kTicks) + "\n"), std::string::npos) << info.out;
    // The frame table: "  1:   400   400    no        0        0       50 ...", one row a frame.
    int fiftyMillisecondFrames = 0;
    std::istringstream rows(info.out);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream fields(row);
        std::string number, width, height, alpha, x, y, duration;
        if (fields >> number >> width >> height >> alpha >> x >> y >> duration && number.ends_with(':'))
            fiftyMillisecondFrames += duration == "50";
    }
    EXPECT_EQ(fiftyMillisecondFrames, kTicks) << info.out;
}

// The frames are the views `dump png` writes, the last one the view at the end; frames of a longer earlier run
// in the folder go, files of other names stay.
TEST(DriverMovie, FramesAreTheViewsOfDumpPngAndReplaceAnEarlierRun)
{
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const SessionFolder folder;
        const fs::path frames = folder.path() / "frames" / "of" / "session";
        fs::create_directories(frames);
        std::ofstream(frames / "frame-000013.png") << "earlier";
        std::ofstream(frames / "frame-1000000.png") << "earlier";
        std::ofstream(frames / "notes.txt") << "mine";
        const std::string middle = folder.file("middle.png");
        const std::string last = folder.file("last.png");
        std::string lines = folder.sessionLines();
        // The sixth tick's view, dumped after it, then the last.
        const std::size_t sixth = [&] {
            std::size_t at = 0;
            for (int tick = 0; tick < 6; ++tick)
                at = lines.find("tick\n", at) + 5;
            return at;
        }();
        lines.insert(sixth, "dump png " + middle + "\n");
        lines += "dump png " + last + "\n";
        const RunResult run = runDriver(driver, {"--frames", frames.string()}, lines);
        ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
        EXPECT_EQ(run.err, "");
        std::set<std::string> expected{"notes.txt"};
        for (int n = 1; n <= kTicks; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", n);
            expected.insert(name);
        }
        EXPECT_EQ(namesIn(frames), expected);
        EXPECT_EQ(contentOf(frames / "frame-000006.png"), contentOf(middle));
        EXPECT_EQ(contentOf(frames / "frame-000012.png"), contentOf(last));
        EXPECT_NE(contentOf(frames / "frame-000001.png"), contentOf(last));
    }
}

struct RefusalCase {
    std::string name;
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

// Usage errors are said before the script is read (the one named does not exist), with status 2; a place that
// cannot take the output is said before the script runs, with the system's reason and status 1.
TEST(DriverMovie, RefusalsComeBeforeTheScriptRuns)
{
    const SessionFolder folder;
    const std::string missing = folder.file("no-such.replay");
    const std::string usage = "\nusage: lagoon-replay [--frames DIR] [--movie FILE.mp4|.webm|.gif|.webp] [SCRIPT]\n";
    const RefusalCase cases[] = {
        {"unknown extension", {"--movie", folder.file("session.avi"), missing}, 2,
         "lagoon-replay: cannot tell the movie's format from the name \"" + folder.file("session.avi") +
             "\"; end it in .mp4, .webm, .gif or .webp" + usage},
        {"no extension", {"--movie", folder.file("mp4"), missing}, 2,
         "lagoon-replay: cannot tell the movie's format from the name \"" + folder.file("mp4") +
             "\"; end it in .mp4, .webm, .gif or .webp" + usage},
        {"movie without its file", {"--movie"}, 2, "lagoon-replay: --movie needs the file to write the movie into" + usage},
        {"frames twice", {"--frames", "a", "--frames=b", missing}, 2, "lagoon-replay: --frames is given twice" + usage},
        {"unknown option", {"--film", "x.mp4", missing}, 2,
         "lagoon-replay: unknown option \"--film\"; the options are --frames DIR, --movie FILE and --help" + usage},
        {"two scripts", {missing, missing}, 2,
         "lagoon-replay: plays one script, and \"" + missing + "\" is a second; name one" + usage},
        {"folder missing", {"--movie", folder.file("gone/session.mp4"), folder.script()}, 1,
         "lagoon-replay: cannot write the movie \"" + folder.file("gone/session.mp4") +
             "\": No such file or directory\n"},
        {"movie is a folder", {"--movie", folder.path().string() + "/.mp4/", missing}, 2,
         "lagoon-replay: cannot tell the movie's format from the name \"" + folder.path().string() +
             "/.mp4/\"; end it in .mp4, .webm, .gif or .webp" + usage},
        {"frames in a file", {"--frames", folder.file("picture.bmp"), folder.script()}, 1,
         "lagoon-replay: cannot make the folder of the frames \"" + folder.file("picture.bmp") + "\": Not a directory\n"},
    };
    for (const RefusalCase &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const RunResult run = runDriver(kDrivers[0], refusal.arguments);
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, refusal.status);
        EXPECT_EQ(run.err, refusal.message);
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"picture.bmp", "session.replay"}));
    }
}

// A run that fails part way, at a faulty line or at a write that the file-size limit stops, leaves no movie and
// no temporary; the name keeps the file it held.
TEST(DriverMovie, AFailedRunLeavesNoMovie)
{
    const SessionFolder folder;
    const std::string movie = folder.file("session.mp4");
    std::ofstream(movie) << "old movie";
    struct FailureCase {
        std::string name;
        std::string lines;
        std::uint64_t fileSizeLimit;
        std::string message;
    };
    const FailureCase cases[] = {
        {"faulty line", folder.sessionLines() + "tick now\n", 0,
         "line " + std::to_string(std::ranges::count(folder.sessionLines(), '\n') + 1) +
             ": tick takes 0 arguments, got 1\n"},
        {"size limit", folder.sessionLines(), 20000,
         "lagoon-replay: cannot write the movie \"" + movie + "\": File too large\n"},
    };
    for (const FailureCase &failure : cases) {
        SCOPED_TRACE(failure.name);
        RunLimits limits = driverLimits();
        limits.fileSizeBytes = failure.fileSizeLimit;
        const RunResult run = runDriver(kDrivers[0], {"--movie", movie}, failure.lines, limits);
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, failure.message);
        EXPECT_EQ(contentOf(movie), "old movie");
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"picture.bmp", "session.replay", "session.mp4"}));
    }
}

// On a terminal the run keeps one progress line, ticks done of all and the time left, and takes it away at the
// end; the script's own terminal is a pseudo-terminal of `script`.
TEST(DriverMovie, ProgressLineOnlyOnATerminal)
{
    const SessionFolder folder;
    const std::string command = std::string(kDrivers[0].path) + " --movie " + folder.file("session.gif") + " " +
                                folder.script();
    const RunResult run = runLimited({"script", "-qefc", command, "/dev/null"}, "", driverLimits());
    ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
    EXPECT_TRUE(run.out.starts_with("\rlagoon-replay: tick 1 of " + std::to_string(kTicks) + ", ")) << run.out;
    EXPECT_NE(run.out.find(" s left\033[K"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\r\033[K")) << run.out;
}

} // namespace
} // namespace waves::testing
