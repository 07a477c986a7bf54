// A whole replay as the drivers play it: a long session of lagoon, 400 ticks (20 s of the window's time) with rain
// falling throughout and the pointer dragged round the view through a quarter of them, over the scene picture,
// then the view written as a PNG. Every frame is recorded as `dump frame` would print it and painted into the
// drivers' view, every step and graph as in the window.
//   replay_bench [GOOGLE BENCHMARK OPTIONS]
//   replay_bench --script    prints the session's script, for a driver run in a folder holding the scene
//                            picture as tmp400.bmp: the same session timed as a whole process, on any build
#include "replay/replay_session.h"
#include "tests/support/scene_picture.h"
#include "tests/support/temporary_folder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace waves {
namespace {

constexpr int kTicks = 400;
constexpr int kDragFirstTick = 100;
constexpr int kDragTicks = 100;
// Every rain fall draws two random values for each of its four drops.
constexpr int kRandomValuesPerTick = 8;

// The session's script, reading the picture from tmp400.bmp and writing the view to session.png, both in the
// current folder. The random values come from a fixed sequence, so every run plays the same session.
std::string longRainSession()
{
    std::ostringstream script;
    script << "image tmp400.bmp\nstart\nrain on\n";
    unsigned state = 12345;
    for (int tick = 0; tick < kTicks; ++tick) {
        script << "random";
        for (int k = 0; k < kRandomValuesPerTick; ++k) {
            state = state * 1103515245u + 12345u;
            char value[16];
            std::snprintf(value, sizeof value, " 0.%06u", (state >> 8) % 1000000u);
            script << value;
        }
        script << '\n';
        if (tick >= kDragFirstTick && tick < kDragFirstTick + kDragTicks) {
            const double angle = 0.3 * (tick - kDragFirstTick);
            const int x = 200 + static_cast<int>(std::lround(150 * std::cos(angle)));
            const int y = 200 + static_cast<int>(std::lround(150 * std::sin(angle)));
            script << (tick == kDragFirstTick ? "press " : "move ") << x << ' ' << y << '\n';
        }
        if (tick == kDragFirstTick + kDragTicks)
            script << "release\n";
        script << "tick\n";
    }
    script << "dump png session.png\n";
    return script.str();
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void BM_ReplayLongRainSession(benchmark::State &state)
{
    const TemporaryFolder folder("waves-replay-bench");
    if (!writeScenePicture(folder.path() / "tmp400.bmp")) {
        state.SkipWithError("cannot write the scene picture");
        return;
    }
    std::filesystem::current_path(folder.path());
    const std::vector<std::string> lines = linesOf(longRainSession());
    std::ostringstream dumps;
    for (auto _ : state) {
        ReplaySession session(Variant::Lagoon, dumps);
        for (const std::string &line : lines)
            session.execute(line);
        dumps.str({});
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
    state.SetLabel("items are ticks");
}

BENCHMARK(BM_ReplayLongRainSession)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--script") == 0) {
        std::fputs(waves::longRainSession().c_str(), stdout);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
