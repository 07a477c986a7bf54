// libFuzzer target: any bytes through the picture loading, start-up's bitmap loading for inputs of even length
// and the opening of a picture in any format for inputs of odd length. A refusal is a fine outcome; a crash, a
// sanitizer report or a colour that no pixel can have is not.
//
// With WAVES_FUZZ_DIGEST set, each input's outcome is printed (a digest of the colours, or "refused"), so
// two replays of a corpus with different allocator fill bytes (ASAN_OPTIONS malloc_fill_byte and
// max_malloc_fill_size) differ exactly where the decoder left a pixel unset.

#include "picture/picture_loader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool printDigest = std::getenv("WAVES_FUZZ_DIGEST") != nullptr;
    try {
        // The length picks the loading, so both are searched without decoding every input twice.
        const waves::PictureSurface surface = size % 2 == 0 ? waves::decodePicture("fuzz.bmp", {data, size})
                                                            : waves::decodeOpenedPicture("fuzz.picture", {data, size});
        std::uint64_t digest = 1469598103934665603ull;
        for (int y = 0; y < waves::kViewSide; ++y)
            for (int x = 0; x < waves::kViewSide; ++x) {
                const std::int32_t colour = surface.colourAt(x, y);
                if (colour < 0 || colour > 0x00ffffff)
                    __builtin_trap();
                digest = (digest ^ static_cast<std::uint32_t>(colour)) * 1099511628211ull;
            }
        if (printDigest)
            std::printf("loaded %016llx\n", static_cast<unsigned long long>(digest));
    } catch (const waves::PictureError &) {
        if (printDigest)
            std::printf("refused\n");
    }
    return 0;
}
