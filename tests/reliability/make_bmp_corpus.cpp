// Writes the corpus of odd, damaged and hostile bitmaps into a folder: waves-bmp-corpus FOLDER.

#include "tests/reliability/bmp_corpus.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: waves-bmp-corpus FOLDER\n";
        return 2;
    }
    try {
        waves::testing::writeBmpCorpus(argv[1]);
    } catch (const std::exception &error) {
        std::cerr << "waves-bmp-corpus: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
