// The memory a picture takes on its way to the view: each of the largest pictures the programs take, opened from its
// file as a start with it named or a drop does (the file read whole, then decoded), with the peak resident set of the process above what it held
// before ("peak_above_mib") and the peak itself ("peak_mib"). The picture cap is 256 MiB of decoded pixels; what
// the opening takes beyond the pixels themselves should stay within 100 MiB of it. The peak is reset before each
// opening (/proc/self/clear_refs), so one process measures them all.
#include "picture/picture_loader.h"
#include "tests/support/temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace waves {
namespace {

// A figure of /proc/self/status in MiB: "VmRSS" or "VmHWM".
double statusMib(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) / 1024.0; // the file gives kB
    return 0.0;
}

// Starts the peak resident set afresh from the resident set as it is.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

std::vector<std::uint8_t> written(const QImage &image, const char *format, const std::function<void(QImageWriter &)> &set = {})
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (set)
        set(writer);
    writer.write(image);
    return {data.begin(), data.end()};
}

// A picture of smooth gradients, as compressible as a photo of the sky.
QImage gradient(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(x & 0xff, y & 0xff, (x + y) >> 6 & 0xff, (x >> 5) & 0xff);
    }
    return image;
}

std::vector<std::uint8_t> rgbaPng()
{
    return written(gradient(8192, 8192, QImage::Format_ARGB32), "png");
}

std::vector<std::uint8_t> progressiveGreyJpeg()
{
    QImage grey = gradient(16384, 4096, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8);
    return written(grey, "jpeg", [](QImageWriter &writer) { writer.setProgressiveScanWrite(true); });
}

std::vector<std::uint8_t> lzwTiff()
{
    return written(gradient(8000, 8000, QImage::Format_RGB32), "tiff", [](QImageWriter &writer) { writer.setCompression(1); });
}

std::vector<std::uint8_t> palettePng()
{
    QImage indexed(8192, 8192, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.append(qRgb(i, 255 - i, i / 2));
    indexed.setColorTable(colours);
    for (int y = 0; y < indexed.height(); ++y) {
        uchar *line = indexed.scanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            line[x] = static_cast<uchar>((x >> 5) + (y >> 5));
    }
    return written(indexed, "png");
}

void openingPeak(benchmark::State &state, const std::function<std::vector<std::uint8_t>()> &make, const char *name)
{
    const TemporaryFolder folder("waves-bench");
    const std::string path = (folder.path() / name).string();
    double fileMib = 0.0;
    {
        const std::vector<std::uint8_t> bytes = make();
        fileMib = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    double before = 0.0, peak = 0.0;
    for (auto _ : state) {
        if (!resetPeak()) {
            state.SkipWithError("the peak resident set cannot be reset here (/proc/self/clear_refs)");
            return;
        }
        before = statusMib("VmRSS");
        try {
            benchmark::DoNotOptimize(openPicture(path));
        } catch (const PictureError &error) {
            state.SkipWithError(error.what());
            return;
        }
        peak = statusMib("VmHWM");
    }
    state.counters["peak_mib"] = peak;
    state.counters["peak_above_mib"] = peak - before;
    state.counters["file_mib"] = fileMib;
}

void BM_OpenRgbaPng8192(benchmark::State &state)
{
    openingPeak(state, rgbaPng, "rgba-8192.png");
}

void BM_OpenProgressiveGreyJpeg16384x4096(benchmark::State &state)
{
    openingPeak(state, progressiveGreyJpeg, "grey-16384x4096.jpg");
}

void BM_OpenTiff8000(benchmark::State &state)
{
    openingPeak(state, lzwTiff, "8000.tiff");
}

void BM_OpenPalettePng8192(benchmark::State &state)
{
    openingPeak(state, palettePng, "palette-8192.png");
}

BENCHMARK(BM_OpenRgbaPng8192)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProgressiveGreyJpeg16384x4096)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTiff8000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPalettePng8192)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace waves

BENCHMARK_MAIN();
