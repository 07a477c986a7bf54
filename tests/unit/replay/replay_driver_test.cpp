#include "replay/replay_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace waves {
namespace {

// What the command line asks for, or the usage error said about it: -h and --help ask for the help alone wherever
// they stand among the options, and after a lone "--" name a script.
TEST(DriverOptions, HelpIsAskedForAloneAndAfterTheOptionsEndItIsAScript)
{
    struct Case {
        const char *name;
        std::vector<std::string_view> arguments;
        bool help;
        std::string script; // empty for none
        std::string fault;  // empty when the line is taken
    };
    const Case cases[] = {
        {"--help", {"--help"}, true, "", ""},
        {"-h after an option, before a faulty word", {"--frames", "dir", "-h", "--film"}, true, "", ""},
        {"a script", {"session.txt"}, false, "session.txt", ""},
        {"a script named --help", {"--", "--help"}, false, "--help", ""},
        {"an unknown option before --help", {"--film", "--help"}, false, "",
         "unknown option \"--film\"; the options are --frames DIR, --movie FILE and --help"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        std::string fault;
        const std::optional<DriverOptions> options = parseDriverOptions(test.arguments, fault);
        EXPECT_EQ(fault, test.fault);
        ASSERT_EQ(options.has_value(), test.fault.empty());
        if (!options)
            continue;
        EXPECT_EQ(options->help, test.help);
        EXPECT_EQ(options->script.value_or(""), test.script);
    }
}

// The help names each driver and its own manual page, and the program whose sessions it plays.
TEST(DriverOptions, TheHelpNamesTheDriversManualPage)
{
    for (const auto &[variant, name, window] : {std::tuple{Variant::Lagoon, "lagoon-replay", "lagoon"},
                                               std::tuple{Variant::Shallows, "shallows-replay", "shallows"}}) {
        SCOPED_TRACE(name);
        const std::string help = driverHelp(variant);
        EXPECT_TRUE(help.starts_with(std::string("Usage: ") + name + " [--frames DIR]")) << help;
        EXPECT_TRUE(help.ends_with(std::string("the manual page (man 1 ") + name + ").\n")) << help;
        EXPECT_NE(help.find(std::string("A session that ") + window + " recorded"), std::string::npos) << help;
    }
}

} // namespace
} // namespace waves
