/*
 * Names the pixel paths for test rows and tells from a kernel width of 1 that the fastest path is
 * the scalar one.
 */
#include "tests/support/pixel_paths.h"

namespace waves {

const char *pathName(PixelPath path)
{
    return path == PixelPath::Fastest ? "fastest" : "scalar";
}

std::string pathUnavailable(PixelPath path)
{
    if (path == PixelPath::Fastest && cellKernelsFor(path).width == 1)
        return "this processor lacks AVX2: the fastest path is the scalar one, which the scalar rows test";
    return {};
}

} // namespace waves
