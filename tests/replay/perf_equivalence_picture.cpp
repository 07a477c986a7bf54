// Writes the picture that the equivalence scripts load: the scene picture, 400 x 400, 24 bits, every channel
// changing from one pixel to the next in both directions, so that an offset that is one pixel off changes the
// colour drawn.
#include "tests/support/scene_picture.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: perf_equivalence_picture FILE\n");
        return 1;
    }
    if (!waves::writeScenePicture(argv[1])) {
        std::fprintf(stderr, "perf_equivalence_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
