#include "render/variant.h"
#include "tests/reliability/corpus_folder.h"
#include "tests/reliability/limited_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace waves::testing {
namespace {

struct Driver {
    Variant variant;
    const char *path;
    std::string name() const { return std::string(variantName(variant)); }
};

const Driver kDrivers[] = {{Variant::Lagoon, WAVES_LAGOON_REPLAY}, {Variant::Shallows, WAVES_SHALLOWS_REPLAY}};

using DriverCase = std::tuple<CorpusEntry, Driver>;

void PrintTo(const Driver &driver, std::ostream *out)
{
    *out << driver.name();
}

// Far more than a 400 x 400 session needs, far less than any claimed huge picture would take.
constexpr std::uint64_t kAddressSpaceLimit = std::uint64_t{1} << 30;

RunLimits driverLimits()
{
    RunLimits limits;
    if (underAddressSanitizer()) {
        // The sanitizer's shadow memory needs terabytes of address space; its resident-size limit bounds
        // the run instead.
        const char *options = std::getenv("ASAN_OPTIONS");
        limits.extraEnvironment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") +
                                          ":hard_rss_limit_mb=1536");
    } else {
        limits.addressSpaceBytes = kAddressSpaceLimit;
    }
    return limits;
}

class DriverCorpus : public CorpusSuite<DriverCase> {};

TEST_P(DriverCorpus, StartsTicksAndDumpsOrStopsAtTheImageLine)
{
    const auto &[entry, driver] = GetParam();
    const std::string path = s_folder->fileOf(entry);
    const RunResult run = runLimited({driver.path}, "image " + path + "\nstart\ntick\ndump state\n", driverLimits());
    ASSERT_TRUE(run.exited) << run.describe();

    const bool loaded = run.exitStatus == 0;
    if (entry.outcome == LoadOutcome::Loads) {
        EXPECT_TRUE(loaded) << run.describe();
    }
    if (entry.outcome == LoadOutcome::Refused) {
        EXPECT_FALSE(loaded) << "loaded; stdout: " << run.out.substr(0, 200);
    }
    if (loaded) {
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("state damping=3f7d70a4 ")) << run.out.substr(0, 200);
        EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one dump line expected";
        return;
    }
    EXPECT_EQ(run.exitStatus, 1) << run.describe();
    EXPECT_EQ(run.out, "") << "nothing is dumped before the failing first line";
    const std::string prefix = "line 1: ";
    ASSERT_TRUE(run.err.starts_with(prefix)) << run.err;
    ASSERT_TRUE(run.err.ends_with("\n")) << run.err;
    EXPECT_TRUE(isRefusalOf(run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1), path));
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, DriverCorpus,
                         ::testing::Combine(::testing::ValuesIn(corpusEntries()), ::testing::ValuesIn(kDrivers)),
                         [](const ::testing::TestParamInfo<DriverCase> &info) {
                             return entryTestName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name();
                         });

// A device that never ends is read only up to the largest picture there can be, then refused.
TEST(DriverDevices, EndlessDeviceIsRefusedWithinTheLimits)
{
    for (const Driver &driver : kDrivers) {
        SCOPED_TRACE(driver.name());
        const RunResult run = runLimited({driver.path}, "image /dev/zero\nstart\n", driverLimits());
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.exitStatus, 1) << run.describe();
        EXPECT_TRUE(run.err.starts_with("line 1: cannot load picture \"/dev/zero\": the file is larger than"))
            << run.err;
    }
}

} // namespace
} // namespace waves::testing
