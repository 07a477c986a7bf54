// Both drivers under a small stack limit: refused at once with the figures and the `ulimit -s` that would do when the
// limit cannot be raised; when only the soft limit is small, raised and run as ever.
#include "tests/reliability/corpus_folder.h"
#include "tests/reliability/limited_run.h"
#include "tests/reliability/replay_drivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace waves::testing {
namespace {

class DriverStack : public ::testing::TestWithParam<Driver> {};

TEST_P(DriverStack, ASmallStackIsRefusedWithWhatWouldDoAndASoftOneRaised)
{
    const Driver &driver = GetParam();
    const std::string script = "start\ntick\ntick\ndump state\n";
    const RunResult refused = runLimited({"prlimit", "--stack=65536", driver.path}, script, {});
    ASSERT_TRUE(refused.exited) << refused.describe();
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, driver.name() + "-replay: cannot start: its stack may take only 64 KiB (ulimit -s), and it "
                                           "needs 1024 KiB; raise the limit (ulimit -s 1024) and start it again\n");

    // Decoding a progressive JPEG and a TIFF went deepest of the pictures measured.
    const CorpusFolder folder;
    std::string opens;
    for (const CorpusEntry &entry : openedEntries())
        if (entry.name == "opened-progressive.jpg" || entry.name == "opened-scene.tiff")
            opens += "open " + folder.fileOf(entry) + "\n";
    const RunResult raised = runLimited({"prlimit", "--stack=65536:unlimited", driver.path}, opens + script, {});
    ASSERT_TRUE(raised.exited) << raised.describe();
    EXPECT_EQ(raised.exitStatus, 0) << raised.describe();
    EXPECT_EQ(raised.err, "");
    EXPECT_TRUE(raised.out.starts_with("state ")) << raised.out.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Both, DriverStack, ::testing::ValuesIn(kDrivers), driverName);

} // namespace
} // namespace waves::testing
