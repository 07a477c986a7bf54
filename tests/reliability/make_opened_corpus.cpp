// Writes the corpus of odd, damaged and hostile pictures of the other formats into a folder:
// waves-opened-corpus FOLDER.

#include "tests/reliability/opened_corpus.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: waves-opened-corpus FOLDER\n";
        return 2;
    }
    try {
        waves::testing::writeOpenedCorpus(argv[1]);
    } catch (const std::exception &error) {
        std::cerr << "waves-opened-corpus: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
