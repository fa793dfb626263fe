// Writes the bulk data deck of a large flat plate (bench/plateDeck.hpp): the
// model of the benchmarks and of the whole-job runs of large models.
//
//   nastran_plate_bdf <output.bdf> [shell elements, 1010000] [small|large|free]
//
// It prints the counts of the deck: grid points, shells, cards.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plateDeck.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <output.bdf> [shell elements] [small|large|free]\n",
                     argv[0]);
        return 2;
    }
    const long wanted = argc > 2 ? std::atol(argv[2]) : 1010000;
    plateDeck::fieldFormat format = plateDeck::fieldFormat::small;
    if (argc > 3) {
        if (std::strcmp(argv[3], "large") == 0)
            format = plateDeck::fieldFormat::large;
        else if (std::strcmp(argv[3], "free") == 0)
            format = plateDeck::fieldFormat::free;
        else if (std::strcmp(argv[3], "small") != 0) {
            std::fprintf(stderr, "unknown format \"%s\"\n", argv[3]);
            return 2;
        }
    }
    if (wanted < 1) {
        std::fprintf(stderr, "the number of elements must be positive\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const plateDeck::layout l = plateDeck::layout::forElements(wanted);
    plateDeck::writeDeck(f, l, format);
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%ld grid points, %ld shells, %ld cards\n", l.nbrGrids(), l.nbrShells(),
                l.nbrCards());
    return 0;
}
