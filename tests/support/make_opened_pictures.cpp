// Writes the pictures that the drivers' `open` is tested on (openedPictures) into a folder.
#include "tests/support/opened_pictures.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_opened_pictures FOLDER\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error || !waves::writeOpenedPictures(argv[1])) {
        std::fprintf(stderr, "make_opened_pictures: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
