// Writes an OP2 result file for the large plate deck of nastran_plate_bdf
// (bench/plateDeck.hpp, same element count): static sub-cases, each with the
// displacements of every grid point (OUGV1), the stresses of the plain shells
// at both fibres (OES1X1: a CQUAD4 and a CTRIA3 table) and the stresses of the
// plies of the composite shells (OES1C: a CQUAD4 and a CTRIA3 table, four
// plies), the ids of the four tables interleaving as the deck numbers them.
//
//   nastran_plate_op2 <output.op2> [shell elements, 1010000] [sub-cases, 6]
//
// It prints the counts of the file: grid points, shells, stored entries.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "NASTRAN/op2/entryLayouts.hpp"
#include "op2Stream.hpp"
#include "plateDeck.hpp"

namespace {

namespace layout = dravik::nastran::op2::layout;
using benchSupport::appendEntry;

// The shells of the deck in id order: whether each is a triangle and
// whether it is a composite one.
struct shellKind {
    bool triangle;
    bool composite;
};

std::vector<shellKind> shellKinds(const plateDeck::layout& l) {
    std::vector<shellKind> kinds;
    kinds.reserve(static_cast<std::size_t>(l.nbrShells()));
    for (int j = 0; j < l.ny; ++j) {
        const bool composite = (j / 10) % 2 == 1;
        for (int i = 0; i < l.nx; ++i) {
            const long cell = static_cast<long>(j) * l.nx + i;
            if (plateDeck::layout::splitCell(cell)) {
                kinds.push_back({true, composite});
                kinds.push_back({true, composite});
            } else {
                kinds.push_back({false, composite});
            }
        }
    }
    return kinds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <output.op2> [shell elements] [sub-cases]\n", argv[0]);
        return 2;
    }
    const long wanted = argc > 2 ? std::atol(argv[2]) : 1010000;
    const int nbrCases = argc > 3 ? std::atoi(argv[3]) : 6;
    if (wanted < 1 || nbrCases < 1) {
        std::fprintf(stderr, "the numbers of elements and sub-cases must be positive\n");
        return 2;
    }
    const plateDeck::layout l = plateDeck::layout::forElements(wanted);
    const std::vector<shellKind> kinds = shellKinds(l);
    const int plies = 4;

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    benchSupport::op2Stream rs(out);
    testing_support::op2Writer head(false);
    head.tapeHeader().blockHeader("OUGV1");
    rs.flush(head);
    std::vector<int> data;
    long entries = 0;
    auto subtitle = [](int c) { return "LOAD CASE " + std::to_string(c + 1); };

    // Displacements: a small bending of the plate, growing with the sub-case.
    for (int c = 0; c < nbrCases; ++c) {
        rs.header(testing_support::op2TableHeader(1, 1, 0, c + 1, 8, 0, 0, subtitle(c)));
        data.clear();
        for (int j = 0; j <= l.ny; ++j) {
            for (int i = 0; i <= l.nx; ++i) {
                const float x = 0.001f * i, y = 0.001f * j, s = 1.0f + c;
                layout::pointValues p{10 * l.grid(i, j) + 1, 1, {}, {}};
                p.translation[0] = 1e-3f * s * x;
                p.translation[1] = -2e-3f * s * y;
                p.translation[2] = 0.1f * s * x * y;
                p.rotation[0] = 1e-4f * s * y;
                p.rotation[1] = -1e-4f * s * x;
                p.rotation[2] = 0.0f;
                appendEntry(data, p);
            }
        }
        entries += 2 * l.nbrGrids();
        rs.blockRecord(data, c + 1 == nbrCases ? 0 : -5);
    }

    // The tables of the shells of one family, sub-case after sub-case.
    auto shellBlock = [&](const char* name, bool plyTables) {
        testing_support::op2Writer h(false);
        h.blockHeader(name);
        rs.flush(h);
        for (int c = 0; c < nbrCases; ++c) {
            for (bool tria : {false, true}) {
                const int elType = plyTables ? (tria ? 97 : 95) : (tria ? 74 : 33);
                rs.header(testing_support::op2TableHeader(1, 5, elType, c + 1,
                                                          plyTables ? 11 : 17, 1, 0,
                                                          subtitle(c)));
                data.clear();
                for (std::size_t k = 0; k < kinds.size(); ++k) {
                    if (kinds[k].composite != plyTables || kinds[k].triangle != tria) continue;
                    const int e = static_cast<int>(k) + 1;
                    // Stresses of a few hundred units that vary over the plate.
                    const float v = 100.0f + 50.0f * static_cast<float>(k % 1000) / 1000.0f +
                                    10.0f * static_cast<float>(c);
                    if (plyTables) {
                        for (int p = 1; p <= plies; ++p) {
                            const float sp = v * (p % 2 == 0 ? 0.2f : 1.0f);
                            appendEntry(data, layout::plyStress{10 * e + 1, p, sp, 0.1f * sp,
                                                                0.05f * sp, 0.01f * sp,
                                                                0.01f * sp, 0.0f, sp, 0.1f * sp,
                                                                0.45f * sp});
                        }
                        entries += plies;
                    } else {
                        const layout::shellFibre f1{-1.0f, v, 0.3f * v, 0.1f * v, 0.0f,
                                                    v, 0.3f * v, 0.9f * v};
                        const layout::shellFibre f2{1.0f, -v, -0.3f * v, -0.1f * v, 0.0f,
                                                    -0.3f * v, -v, 0.9f * v};
                        appendEntry(data, layout::centreShellStress{10 * e + 1, f1, f2});
                        entries += 2;
                    }
                }
                const bool last = c + 1 == nbrCases && tria;
                rs.blockRecord(data, last ? 0 : -5);
            }
        }
    };
    shellBlock("OES1X1", false);
    shellBlock("OES1C", true);
    rs.key(0);
    out.close();
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%ld grid points, %ld shells, %ld stored entries\n", l.nbrGrids(), l.nbrShells(),
                entries);
    return 0;
}
