// `dump png` under hostile conditions: what the path names, links at it, a size limit, a full disk, two runs at
// once. The file at the path must hold its old bytes or the whole new PNG, and nothing else may be left behind.

#include "bitmap/bitmap_file.h"
#include "tests/reliability/limited_run.h"
#include "tests/reliability/replay_drivers.h"
#include "tests/support/folder_files.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace waves::testing {
namespace {

namespace fs = std::filesystem;

// A picture whose neighbouring pixels differ, so that its PNG is far larger than any limit below.
void writeNoisyPicture(const fs::path &path)
{
    const RgbPicture picture = makeRgbPicture(400, 400, [](int x, int y) {
        const std::uint32_t mixed = static_cast<std::uint32_t>(x * 7919 + y * 104729) * 2654435761u;
        return static_cast<std::int32_t>(mixed >> 8);
    });
    ASSERT_TRUE(writeBitmap24(path, picture));
}

/// A folder with the noisy picture, and the script lines that put it in the view.
class PngFolder {
public:
    PngFolder() { writeNoisyPicture(picture()); }

    const fs::path &path() const { return m_folder.path(); }
    fs::path picture() const { return path() / "picture.bmp"; }
    std::string file(const std::string &name) const { return (path() / name).string(); }
    /// Start-up on the picture and a forced frame: the view shows the whole picture.
    std::string viewLines() const { return "image " + picture().string() + "\nstart\ndraw force\n"; }

    /// The PNG of the view after lines (viewLines when empty), as a driver writes it to a plain new name.
    std::string expectedPng(const Driver &driver, std::string lines = {}) const
    {
        const std::string reference = file("reference.png");
        if (lines.empty())
            lines = viewLines();
        const RunResult run = runLimited({driver.path}, lines + "dump png " + reference + "\n", driverLimits());
        EXPECT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
        std::string png = contentOf(reference);
        fs::remove(reference);
        return png;
    }

private:
    TemporaryFolder m_folder{"waves-png"};
};

// What stands at the path before the run, made in the test's folder; empty names the path a case writes to.
struct RefusedCase {
    const char *name;
    std::string (*prepare)(const PngFolder &folder); ///< makes what the path names and returns the path
    const char *reason;
    bool outputToFile = false; ///< standard output goes to dumps.txt in the folder instead of a pipe
    bool systemPath = false;   ///< the path is the system's own: the run gets a read-only view of /dev
};

const RefusedCase kRefusedCases[] = {
    {"directory",
     [](const PngFolder &folder) {
         fs::create_directory(folder.path() / "dir.png");
         return folder.file("dir.png");
     },
     "it is a directory, not a file"},
    {"named pipe",
     [](const PngFolder &folder) {
         const std::string path = folder.file("pipe.png");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
         return path;
     },
     "it is a named pipe, not a file"},
    {"link to a device",
     [](const PngFolder &folder) {
         fs::create_symlink("/dev/null", folder.path() / "device.png");
         return folder.file("device.png");
     },
     "it is a device, not a file"},
    {"standard output as /dev/stdout", [](const PngFolder &) { return std::string("/dev/stdout"); },
     "it is standard output, where the dumps go", true, true},
    {"standard output by its name", [](const PngFolder &folder) { return folder.file("dumps.txt"); },
     "it is standard output, where the dumps go", true},
    {"the script", [](const PngFolder &folder) { return folder.file("script.replay"); }, "it is the script being read"},
};

void PrintTo(const RefusedCase &refused, std::ostream *out)
{
    *out << refused.name;
}

class RefusedPng : public ::testing::TestWithParam<std::tuple<RefusedCase, Driver>> {};

// What is no regular file, or is one the run itself reads or writes, is refused before a byte is written: the
// folder, the script and the dumps stay as they were.
TEST_P(RefusedPng, IsAScriptErrorAndWritesNothing)
{
    const auto &[refused, driver] = GetParam();
    const PngFolder folder;
    const std::string path = refused.prepare(folder);
    const std::string script = folder.file("script.replay");
    const std::string lines = "start\ndump state\ndump png " + path + "\ndump state\n";
    writeText(script, lines);
    RunLimits limits = driverLimits();
    if (refused.outputToFile) {
        limits.output = ChildOutput::File;
        limits.outputFile = folder.file("dumps.txt");
        writeText(limits.outputFile, "");
    }
    std::vector<std::string> command = {driver.path, script};
    // A driver that wrote through the name would replace the system's /dev/stdout for everyone: it runs in a
    // mount namespace of its own where /dev cannot be changed.
    constexpr int kCannotGuard = 77;
    if (refused.systemPath)
        command.insert(command.begin(), {"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                         "mount --bind /dev /dev && mount -o remount,bind,ro /dev || exit " +
                                             std::to_string(kCannotGuard) + "\nexec \"$@\"",
                                         "sh"});
    const std::set<std::string> before = namesIn(folder.path());
    const RunResult run = runLimited(command, "", limits);
    ASSERT_TRUE(run.exited) << run.describe();
    if (refused.systemPath && run.exitStatus == kCannotGuard)
        GTEST_SKIP() << "/dev cannot be made read-only for the run here (this needs root and a mount namespace)";
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "line 3: cannot write PNG \"" + path + "\": " + refused.reason + "\n");
    EXPECT_EQ(namesIn(folder.path()), before);
    EXPECT_EQ(contentOf(script), lines);
    const std::string dumps = refused.outputToFile ? contentOf(folder.file("dumps.txt")) : run.out;
    EXPECT_TRUE(dumps.starts_with("state damping=3f7d70a4 ")) << dumps.substr(0, 100);
    EXPECT_EQ(std::count(dumps.begin(), dumps.end(), '\n'), 1) << dumps.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPng, ::testing::Combine(::testing::ValuesIn(kRefusedCases), ::testing::ValuesIn(kDrivers)),
                         [](const ::testing::TestParamInfo<std::tuple<RefusedCase, Driver>> &info) {
                             std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// A link at the path is replaced by the new file: what it led to, another name of the same file, keeps its bytes.
// A plain file replaced keeps its permissions.
TEST(DriverPng, LinksAtThePathAreReplacedNeverWrittenThrough)
{
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const PngFolder folder;
        const std::string png = folder.expectedPng(driver);
        ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n")) << "no PNG signature";
        writeText(folder.path() / "victim.txt", "victim\n");
        fs::create_symlink("victim.txt", folder.path() / "symbolic.png");
        writeText(folder.path() / "other-name.txt", "other name\n");
        fs::create_hard_link(folder.path() / "other-name.txt", folder.path() / "hard.png");
        writeText(folder.path() / "plain.png", "old bytes\n");
        fs::permissions(folder.path() / "plain.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

        const RunResult run = runLimited({driver.path},
                                         folder.viewLines() + "dump png " + folder.file("symbolic.png") + "\ndump png " +
                                             folder.file("hard.png") + "\ndump png " + folder.file("plain.png") + "\n",
                                         driverLimits());
        ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(contentOf(folder.path() / "victim.txt"), "victim\n");
        EXPECT_EQ(contentOf(folder.path() / "other-name.txt"), "other name\n");
        EXPECT_EQ(fs::hard_link_count(folder.path() / "other-name.txt"), 1u);
        EXPECT_FALSE(fs::is_symlink(folder.path() / "symbolic.png"));
        for (const char *name : {"symbolic.png", "hard.png", "plain.png"})
            EXPECT_TRUE(contentOf(folder.path() / name) == png) << name << " does not hold the new PNG";
        EXPECT_EQ(fs::status(folder.path() / "plain.png").permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"picture.bmp", "victim.txt", "symbolic.png",
                                                                  "other-name.txt", "hard.png", "plain.png"}));
    }
}

constexpr const char *kOldPng = "old PNG bytes\n";

// A file-size limit ends the run through the write error, never by SIGXFSZ: the old file keeps its bytes and no
// new file is left, and standard output reports the same limit for the dumps.
TEST(DriverPng, FileSizeLimitIsAWriteErrorThatLeavesTheOldFile)
{
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const PngFolder folder;
        writeText(folder.path() / "old.png", kOldPng);
        const std::set<std::string> before = namesIn(folder.path());
        RunLimits limits = driverLimits();
        limits.fileSizeBytes = 4096;
        const RunResult run = runLimited({driver.path}, folder.viewLines() + "dump png " + folder.file("old.png") + "\n", limits);
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "line 4: cannot write PNG \"" + folder.file("old.png") + "\": File too large\n");
        EXPECT_EQ(contentOf(folder.path() / "old.png"), kOldPng);
        EXPECT_EQ(namesIn(folder.path()), before);

        limits.output = ChildOutput::File;
        limits.outputFile = folder.file("dumps.txt");
        const RunResult dumps = runLimited({driver.path}, "start\ndump mesh\n", limits);
        ASSERT_TRUE(dumps.exited) << dumps.describe();
        EXPECT_EQ(dumps.exitStatus, 1);
        EXPECT_EQ(dumps.err, driver.programName() +
                                 ": cannot write the dumps to standard output: File too large (standard output goes "
                                 "to a file that has reached the size limit of this process)\n");
        EXPECT_EQ(fs::file_size(folder.path() / "dumps.txt"), 4096u);
    }
}

// On a file system with no room left, the same: the reason from the system, the old file, nothing new. The
// small file system is mounted in a mount namespace of the run's own, gone with it.
TEST(DriverPng, FullDiskIsAWriteErrorThatLeavesTheOldFile)
{
    constexpr int kCannotMount = 77;
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const PngFolder folder;
        const fs::path disk = folder.path() / "disk";
        fs::create_directory(disk);
        writeText(folder.path() / "old.png", kOldPng);
        const std::string target = (disk / "old.png").string();
        writeText(folder.path() / "script.replay", folder.viewLines() + "dump png " + target + "\n");
        // The run fills the disk, runs the driver, then writes down what the disk held, before the namespace goes.
        const std::string shell =
            "mount -t tmpfs -o size=256k tmpfs \"$1\" 2>/dev/null || exit " + std::to_string(kCannotMount) +
            "\ncp \"$2/old.png\" \"$1/old.png\" && { cat /dev/zero >\"$1/filler\" 2>/dev/null; true; }\n"
            "\"$3\" \"$2/script.replay\"; status=$?\nls -A \"$1\" >\"$2/listing\"\n"
            "cmp -s \"$2/old.png\" \"$1/old.png\" && echo kept >\"$2/old-file\"\nexit $status\n";
        const RunResult run = runLimited({"unshare", "--mount", "sh", "-c", shell, "sh", disk.string(),
                                          folder.path().string(), driver.path},
                                         "", driverLimits());
        ASSERT_TRUE(run.exited) << run.describe();
        if (run.exitStatus == kCannotMount)
            GTEST_SKIP() << "a small file system cannot be mounted here (this needs root and a mount namespace)";
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "line 4: cannot write PNG \"" + target + "\": No space left on device\n");
        EXPECT_EQ(contentOf(folder.path() / "listing"), "filler\nold.png\n");
        EXPECT_EQ(contentOf(folder.path() / "old-file"), "kept\n");
    }
}

// Two runs writing one name at once: whoever reads the name meanwhile finds the old file or one whole PNG of the
// two, never a part or a mixture, and at the end one of them is there and nothing else.
TEST(DriverPng, TwoRunsWritingOneNameLeaveOneWholePng)
{
    constexpr int kDumps = 40;
    const PngFolder folder;
    const std::string shared = folder.file("shared.png");
    // One run shows the picture, the other a black view.
    const std::string views[2] = {folder.viewLines(), "start\ndraw force\n"};
    std::string expected[2];
    std::string command;
    for (int i = 0; i < 2; ++i) {
        const Driver &driver = kDrivers[i];
        expected[i] = folder.expectedPng(driver, views[i]);
        std::string lines = views[i];
        for (int dump = 0; dump < kDumps; ++dump)
            lines += "dump png " + shared + "\n";
        const std::string script = folder.file(driver.name() + ".replay");
        writeText(script, lines);
        command += std::string("\"") + driver.path + "\" \"" + script + "\" >/dev/null & run" + std::to_string(i) + "=$!\n";
    }
    ASSERT_NE(expected[0], expected[1]) << "the two views must differ for the test to tell them apart";
    writeText(shared, kOldPng);

    std::atomic<bool> finished = false;
    RunResult run;
    std::thread runs([&] {
        run = runLimited({"sh", "-c", command + "wait $run0 && wait $run1"}, "", driverLimits());
        finished = true;
    });
    int reads = 0;
    int torn = 0;
    while (!finished) {
        const std::string seen = contentOf(shared);
        ++reads;
        torn += seen != kOldPng && seen != expected[0] && seen != expected[1];
    }
    runs.join();
    ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.describe();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(torn, 0) << "of " << reads << " reads found neither the old file nor a whole PNG";
    const std::string png = contentOf(shared);
    EXPECT_TRUE(png == expected[0] || png == expected[1]) << "the shared name holds " << png.size() << " bytes of neither PNG";
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"picture.bmp", "lagoon.replay", "shallows.replay", "shared.png"}));
}

} // namespace
} // namespace waves::testing
