// Start-up's picture loading: reading a 400 x 400 bitmap and splitting it into the colour planes.
#include "bench/scene_picture_file.h"

#include "render/picture_loader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace waves {
namespace {

/// A 24-bit bitmap of the scene picture in the temporary folder, removed again at the end.
class TemporaryPicture {
public:
    TemporaryPicture()
        : m_path((std::filesystem::temp_directory_path() / ("waves_bench_" + std::to_string(getpid()) + ".bmp")).string())
    {
        m_saved = saveScenePicture(m_path);
    }
    ~TemporaryPicture() { std::filesystem::remove(m_path); }
    TemporaryPicture(const TemporaryPicture &) = delete;
    TemporaryPicture &operator=(const TemporaryPicture &) = delete;

    const std::string &path() const { return m_path; }
    bool saved() const { return m_saved; }

private:
    std::string m_path;
    bool m_saved = false;
};

void BM_LoadPicture(benchmark::State &state)
{
    const TemporaryPicture file;
    if (!file.saved()) {
        state.SkipWithError("cannot write the temporary bitmap");
        return;
    }
    auto planes = std::make_unique<ImagePlanes>();
    for (auto _ : state) {
        planes->loadFrom(loadPicture(file.path()));
        benchmark::DoNotOptimize(planes->imgR(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kViewSide) * kViewSide);
    state.SetLabel("items are pixels");
}

BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
