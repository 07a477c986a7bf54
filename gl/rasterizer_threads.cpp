#include "gl/rasterizer_threads.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace waves {

void chooseRasterizerThreads()
{
    // A machine with few cores already gets few threads, and an unknown count leaves the driver's own choice.
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0)
        return;
    const std::string count = std::to_string(std::min(cores, kRasterizerThreads));
    // The last argument keeps a value the user set.
    setenv("LP_NUM_THREADS", count.c_str(), 0);
}

} // namespace waves
