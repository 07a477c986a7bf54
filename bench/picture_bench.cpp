// Start-up's picture loading: reading a 400 x 400 bitmap and splitting it into the colour planes; and a camera's
// photo opened, a 4000 x 3000 JPEG file to the planes ready to draw, as a start with it named or a drop does.
#include "picture/picture_loader.h"
#include "tests/support/opened_pictures.h"
#include "tests/support/qt_picture_files.h"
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

void BM_OpenPhoto(benchmark::State &state)
{
    const TemporaryFolder folder("waves-bench");
    const std::string path = (folder.path() / "photo.jpg").string();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::vector<std::uint8_t> jpeg = qtPictureBytes(grainyPhoto(width, height), "jpeg", 90);
    if (jpeg.empty() || !writeFileBytes(path, jpeg)) {
        state.SkipWithError("cannot write the photo into a temporary folder");
        return;
    }
    auto planes = std::make_unique<ImagePlanes>();
    for (auto _ : state) {
        planes->loadFrom(openPicture(path));
        benchmark::DoNotOptimize(planes->imgR(0, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(width) * height);
    state.SetLabel("items are the photo's pixels; " + std::to_string(jpeg.size() / 1024) + " KiB file");
}

// A camera's 4000 x 3000, decoded reduced by 4; and a side that 4 does not divide, its last columns left out.
BENCHMARK(BM_OpenPhoto)->Args({4000, 3000})->Args({3999, 3000})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
