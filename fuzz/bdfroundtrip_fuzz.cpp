// libFuzzer target: bulk data decks of any bytes read, written back with
// writeBdfLines and read again.
//  - A deck that is refused is refused cleanly: a dravik::err, nothing else.
//  - A deck that reads well, written in large fields (which hold every
//    single-precision real exactly), reads again into the same model, field
//    by field: the words of every element, rigid element, MPC, property and
//    material, the grid points (systems, coordinates), and the cards of the
//    coordinate systems. Only the properties and materials whose cards the
//    writer cannot rebuild (written as comment lines) are not read again.
// A difference aborts the run, naming the entity and the word.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <sstream>
#include <string>

#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace {

using dravik::nastran::dataBase;
using dravik::nastran::elemprop;
using dravik::nastran::material;

[[noreturn]] void differs(const std::string& what) {
    std::fprintf(stderr, "a deck written back reads otherwise: %s\n", what.c_str());
    std::abort();
}

// Two words hold the same field: equal, or the same real (a negative zero
// is written as a zero).
bool sameWord(int a, int b) {
    if (a == b) return true;
    float fa, fb;
    std::memcpy(&fa, &a, sizeof fa);
    std::memcpy(&fb, &b, sizeof fb);
    return fa == 0.0f && fb == 0.0f;
}

template <class T>
std::string card(const T& entity) {
    std::ostringstream os;
    dravik::nastran::opfManip opf(os);
    opf.setWideOutput(true);
    opf << entity;
    return os.str();
}

template <class Entity>
std::string words(const Entity& e) {
    std::string s;
    for (unsigned k = 0; k < e.getNbrWords(); ++k) s += " " + std::to_string(e.getWords()[k]);
    return s;
}

// The words of one entity read, and read again from its card.
template <class Entity>
void compareWords(const Entity& a, const Entity& b, const std::string& what) {
    bool same = a.getType() == b.getType() && a.getNbrWords() == b.getNbrWords();
    for (unsigned k = 0; same && k < a.getNbrWords(); ++k)
        same = sameWord(a.getWords()[k], b.getWords()[k]);
    if (!same)
        differs(what + "\n  read:" + words(a) + "\n  again:" + words(b) + "\n  its card:\n" +
                card(a));
}

// The entities of a map held again by the other, id by id; keep(entity)
// says which of the first map are written as cards.
template <class Map, class Keep>
void compareMaps(const Map& read, const Map& again, const char* kind, const Keep& keep) {
    auto b = again.begin();
    for (auto a = read.begin(); a != read.end(); ++a) {
        if (!keep(a->second)) continue;
        const std::string what = std::string(kind) + " " + std::to_string(a->first);
        if (b == again.end() || b->first != a->first) differs(what + ": not read again");
        compareWords(a->second, b->second, what);
        ++b;
    }
    if (b != again.end()) differs(std::string(kind) + " " + std::to_string(b->first) + ": new");
}

void compareModels(const dataBase& read, const dataBase& again) {
    if (read.getCoordinateSystems().size() != again.getCoordinateSystems().size())
        differs("number of coordinate systems");
    for (auto a = read.getCoordinateSystems().begin(), b = again.getCoordinateSystems().begin();
         a != read.getCoordinateSystems().end(); ++a, ++b)
        if (a->first != b->first || card(a->second) != card(b->second))
            differs("coordinate system " + std::to_string(a->first));
    if (read.getNodes().size() != again.getNodes().size()) differs("number of grid points");
    for (auto a = read.getNodes().begin(), b = again.getNodes().begin(); a != read.getNodes().end();
         ++a, ++b) {
        const std::string what = "grid point " + std::to_string(a->first);
        if (a->first != b->first || a->second.getRCid() != b->second.getRCid() ||
            a->second.getACid() != b->second.getACid())
            differs(what);
        for (int k = 0; k < 3; ++k)
            if (!(a->second.getCoords()(k) == b->second.getCoords()(k))) differs(what + " position");
    }
    const auto all = [](const auto&) { return true; };
    compareMaps(read.getElements(), again.getElements(), "element", all);
    compareMaps(read.getRbes(), again.getRbes(), "rigid element", all);
    if (read.getMpcs().size() != again.getMpcs().size()) differs("number of MPC terms");
    for (auto a = read.getMpcs().begin(), b = again.getMpcs().begin(); a != read.getMpcs().end();
         ++a, ++b) {
        if (a->first != b->first) differs("MPC " + std::to_string(a->first));
        compareWords(a->second, b->second, "MPC " + std::to_string(a->first));
    }
    using P = elemprop::propType;
    compareMaps(read.getProperties(), again.getProperties(), "property", [](const elemprop& p) {
        const int t = p.getType();
        return t != P::PBUSHT && t != P::PBEND && t != P::PBUSH1D && t != P::PLPLANE &&
               t != P::PLSOLID;
    });
    using M = material::matType;
    compareMaps(read.getMaterials(), again.getMaterials(), "material", [](const material& m) {
        const int t = m.getType();
        return t == M::MAT1 || t == M::MAT2 || t == M::MAT4 || t == M::MAT5 || t == M::MAT8 ||
               t == M::MAT9;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzzSupport::namesSpecialFiles(data, size)) return 0;
    const std::string& path = fuzzSupport::scratchInput("bdfroundtrip", data, size);
    dataBase read;
    try {
        read.readBdf(path, {}, "", {}, false, true);
    } catch (const dravik::err&) {
        return 0;
    }

    // What the writer refuses (a real that is not finite, a text too long
    // for its field) is no round trip.
    std::list<std::string> lines;
    try {
        dravik::nastran::opfManip opf;
        opf.setWideOutput(true);
        read.writeBdfLines(opf, "All", lines);
    } catch (const dravik::err&) {
        return 0;
    }
    std::string written;
    for (const std::string& l : lines) written += l + "\n";
    static const std::string backPath = fuzzSupport::makeScratch("bdfroundtrip_back");
    fuzzSupport::writeFile(backPath, written.data(), written.size());
    dataBase again;
    try {
        again.readBdf(backPath, {}, "", {}, false, true);
    } catch (const dravik::err&) {
        std::fprintf(stderr, "a deck read well writes bulk data that is refused:\n%s",
                     written.c_str());
        std::abort();
    }
    compareModels(read, again);
    return 0;
}
