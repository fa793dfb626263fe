#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/scanDat.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

namespace {
void debugMessage(int line, const char* message) {
    std::cout << "Debugging message in \"" << DRAVIK_FILE << "\" at line " << line << " :" << std::endl;
    std::cout << "   Function is \"dataBase::readSamcefDat\" and message is \"" << message << "\"" << std::endl;
}

// Opens the deck and files all its instructions; the scanner is closed
// afterwards, ready for one of its builds.
void scanDeck(scanDat& scanner, const std::string& fileName, bool verbose, const char* func) {
    scanner.open(fileName, verbose);
    if (!scanner.isOpen()) DRAVIK_RAISE(func, "impossible to open file \"" + fileName + "\"");
    std::vector<scanDat::value> instruction;
    while (scanner.isOk()) scanner.getNextInstruction(instruction);
    scanner.close();
}
} // namespace

void dataBase::readSamcefDat(std::string fileName, bool, bool verbose) {
    try {
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the beginning of the method");
        std::cout << "Reading the samcef file \"" << fileName << "\" :" << std::endl;
        // The deck's model is built apart and checked, then taken in whole.
        dataBase deck;
        {
            scanDat scanner;
            scanDeck(scanner, fileName, verbose, "dataBase::readSamcefDat");
            scanner.finalizeModel(deck);
        }
        checkElementNodes(deck);
        checkFrames(deck);
        adoptModel(deck);
        makeAllCrossTables();
        std::cout << "End of reading samcef file." << std::endl;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "Just after reading a DAT file");
        if (debug::testVerbosityLevel(2))
            writeModelSizes(std::cout,
                            {coordinateSystems.size(), elements.size(), materials.size(),
                             rbes.size(), nodes.size(), std::nullopt, mpcs.size()},
                            true);
    }
    DRAVIK_TRACE("dataBase::readSamcefDat")
}

void dataBase::readSamcefGroups(std::string fileName, std::list<group>& grps, const dataBase* model) {
    try {
        scanDat scanner;
        std::cout << "Reading Groups from samcef file \"" << fileName << "\" :" << std::endl;
        scanDeck(scanner, fileName, false, "dataBase::readSamcefGroups");
        scanner.finalizeGroups(grps, model);
        std::cout << "End of reading samcef file." << std::endl;
    }
    DRAVIK_TRACE("dataBase::readSamcefGroups")
}

namespace {
// The node ids of two models, asked for one by one: a bit per id over their
// span when they are dense, as in most models, else a search of each.
class nodeIds {
public:
    nodeIds(const dataBase::nodeMap& a, const dataBase::nodeMap& b) : first(a), second(b) {
        std::int64_t lo = 0, hi = -1, count = 0;
        for (const dataBase::nodeMap* m : {&a, &b}) {
            if (m->empty()) continue;
            const std::int64_t mLo = m->begin()->first, mHi = m->rbegin()->first;
            lo = count == 0 ? mLo : std::min(lo, mLo);
            hi = count == 0 ? mHi : std::max(hi, mHi);
            count += static_cast<std::int64_t>(m->size());
        }
        if (count == 0 || hi - lo + 1 > 64 * count + 4096) return;
        low = lo;
        bits.assign(static_cast<std::size_t>((hi - lo) / 64 + 1), 0);
        for (const dataBase::nodeMap* m : {&a, &b})
            for (const auto& entry : *m) {
                const std::uint64_t k = offset(entry.first);
                bits[k / 64] |= std::uint64_t(1) << (k % 64);
            }
    }
    bool holds(int id) const {
        if (bits.empty()) return first.count(id) != 0 || second.count(id) != 0;
        if (id < low) return false;
        const std::uint64_t k = offset(id);
        return k / 64 < bits.size() && (bits[k / 64] >> (k % 64) & 1) != 0;
    }

private:
    std::uint64_t offset(int id) const { return static_cast<std::uint64_t>(static_cast<std::int64_t>(id) - low); }
    const dataBase::nodeMap& first;
    const dataBase::nodeMap& second;
    std::int64_t low = 0;
    std::vector<std::uint64_t> bits;
};
} // namespace

void dataBase::checkElementNodes(const dataBase& deck) const {
    if (deck.elements.empty()) return;
    const nodeIds held(deck.nodes, nodes);
    for (const auto& entry : deck.elements) {
        const int n = entry.second.getNbrNodes();
        if (n <= 0) continue;
        const int* elementNodes = entry.second.getNodes();
        for (int i = 0; i < n; ++i)
            if (!held.holds(elementNodes[i]))
                DRAVIK_RAISE("dataBase::readSamcefDat", "element " + std::to_string(entry.first) + " refers to node " +
                                                            std::to_string(elementNodes[i]) +
                                                            ", which the model does not hold.");
    }
}

void dataBase::checkFrames(const dataBase& deck) const {
    if (deck.coordinateSystems.empty() && coordinateSystems.empty()) return;
    // The frames are few: they are resolved together once on copies.
    dataBase scratch;
    scratch.coordinateSystems = coordinateSystems;
    for (const auto& entry : deck.coordinateSystems) scratch.coordinateSystems[entry.first] = entry.second;
    scratch.makeAllCoordSysWrt0(false);
}

namespace {
// The entities read replace those of the same ids; into an empty map they
// are handed over whole.
template <class Map>
void takeOver(Map& held, Map& read) {
    if (held.empty()) {
        held.swap(read);
        return;
    }
    for (auto& entry : read) held.insert_or_assign(entry.first, std::move(entry.second));
}
} // namespace

void dataBase::adoptModel(dataBase& deck) {
    takeOver(nodes, deck.nodes);
    nodes.finish();
    takeOver(coordinateSystems, deck.coordinateSystems);
    takeOver(materials, deck.materials);
    takeOver(samPlies, deck.samPlies);
    takeOver(samLaminates, deck.samLaminates);
    takeOver(elements, deck.elements);
    elements.finish();
    takeOver(rbes, deck.rbes);
    for (auto& entry : deck.groups)
        if (groups.find(entry.first) == groups.end()) groups.emplace(entry.first, std::move(entry.second));
    samcefMatNames.swap(deck.samcefMatNames);
    samcefMatIds.swap(deck.samcefMatIds);
    clearAbbreviations();
    addAbbreviations(deck.abbreviations);
}

void dataBase::writeSummary(std::ostream& os) const {
    try {
        writeSummaryOf(os, "SamcefDb",
                       {coordinateSystems.size(), elements.size(), materials.size(), rbes.size(),
                        nodes.size(), std::nullopt, mpcs.size()});
    }
    DRAVIK_TRACE("database::writeSummary")
}

} // namespace samcef
} // namespace dravik
