// A minute of a session with rain and strokes (1,200 ticks) played by the driver's session into a movie of each
// format and into PNG frames, the whole run timed on the wall clock: the encoders and the frames' writers work on
// threads of their own beside the session. The same session played with no output is the floor under them.
#include "movie/movie_format.h"
#include "replay/replay_session.h"
#include "replay/tick_views.h"
#include "tests/support/rainy_session.h"
#include "tests/support/scene_picture.h"
#include "tests/support/temporary_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

namespace waves {
namespace {

constexpr int kTicks = 1200;

// The session's lines, over the scene picture written into folder.
std::vector<std::string> sessionLines(const std::filesystem::path &folder)
{
    const std::filesystem::path picture = folder / "picture.bmp";
    writeScenePicture(picture);
    std::vector<std::string> lines;
    std::istringstream script(rainySession(picture.string(), kTicks));
    for (std::string line; std::getline(script, line);)
        lines.push_back(line);
    return lines;
}

void play(const std::vector<std::string> &lines, TickViews *views)
{
    std::ostringstream dumps;
    ReplaySession session(Variant::Lagoon, dumps);
    if (views)
        session.addTickViews(*views);
    for (const std::string &line : lines)
        session.execute(line);
}

void BM_SessionAlone(benchmark::State &state)
{
    const TemporaryFolder folder;
    const std::vector<std::string> lines = sessionLines(folder.path());
    for (auto _ : state)
        play(lines, nullptr);
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_SessionToMovie(benchmark::State &state, const char *extension)
{
    const TemporaryFolder folder;
    const std::vector<std::string> lines = sessionLines(folder.path());
    const std::string path = (folder.path() / (std::string("session.") + extension)).string();
    for (auto _ : state) {
        MovieFile movie(path, *movieFormatOf(path), {});
        play(lines, &movie);
        movie.finish();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetItemsProcessed(state.iterations() * kTicks);
}

void BM_SessionToFrames(benchmark::State &state)
{
    const TemporaryFolder folder;
    const std::vector<std::string> lines = sessionLines(folder.path());
    for (auto _ : state) {
        FrameFiles frames((folder.path() / "frames").string(), {});
        play(lines, &frames);
        frames.finish();
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}

// One run of each is several seconds: a few of them, on the wall clock, as a user waits for them.
BENCHMARK(BM_SessionAlone)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(BM_SessionToMovie, mp4, "mp4")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(BM_SessionToMovie, webm, "webm")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SessionToMovie, gif, "gif")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(BM_SessionToMovie, webp, "webp")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(1);
BENCHMARK(BM_SessionToFrames)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
