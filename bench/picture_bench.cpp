// Start-up's picture loading: reading a 400 x 400 bitmap and splitting it into the colour planes.
#include "picture/picture_loader.h"
#include "tests/support/scene_picture.h"
#include "tests/support/temporary_folder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace waves {
namespace {

void BM_LoadPicture(benchmark::State &state)
{
    const TemporaryFolder folder("waves-bench");
    const std::string path = (folder.path() / "scene.bmp").string();
    if (!writeScenePicture(path)) {
        state.SkipWithError("cannot write the scene picture into a temporary folder");
        return;
    }
    auto planes = std::make_unique<ImagePlanes>();
    for (auto _ : state) {
        planes->loadFrom(loadPicture(path));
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
