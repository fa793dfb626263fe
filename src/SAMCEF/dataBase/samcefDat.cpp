#include <algorithm>
#include <cstdint>
#include <iostream>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "SAMCEF/material/material.hpp"
#include "SAMCEF/mpc/mpc.hpp"
#include "SAMCEF/node/node.hpp"
#include "SAMCEF/samComp/samLam.hpp"
#include "SAMCEF/samComp/samPli.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/scanDat.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

namespace {
void debugMessage(int line, const char* message) {
    DRAVIK_DEBUG_MESSAGE(line, "dataBase::readSamcefDat", message);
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

// The model of a scanned deck: the instructions that the scanner filed,
// handed to the reader of each family in the order in which the families
// build on each other, each store emptied once its reader has read it.
void finalizeModel(scanDat& scanner, dataBase& db) {
    try {
        using cmd = scanDat::cmdType;
        const auto filed = [&scanner](int cmdId) -> scanDat::instructionMap& {
            return scanner.getFiledInstructions(cmdId);
        };
        scanDat::entityStore& noeInstructions = scanner.getNodeInstructions();
        scanDat::entityStore& maiInstructions = scanner.getElementInstructions();
        std::multimap<std::string, int>& matNameAndIds = scanner.getMatNameAndIds();
        node::scanSamcef(db, noeInstructions, filed(cmd::AXL));
        noeInstructions.clear();
        filed(cmd::AXL).clear();
        coordSys::scanSamcef(db, filed(cmd::FRA));
        filed(cmd::FRA).clear();
        material::scanSamcef(db, filed(cmd::MAT), matNameAndIds);
        filed(cmd::MAT).clear();
        samPli::scanSamcef(db, filed(cmd::PLI));
        filed(cmd::PLI).clear();
        samLam::scanSamcef(db, filed(cmd::LAM));
        filed(cmd::LAM).clear();
        element::scanSamcef(db, filed(cmd::MCE), filed(cmd::MCC), maiInstructions, filed(cmd::ETA), filed(cmd::CAP),
                            filed(cmd::AEL), scanner.getHypotheses(), matNameAndIds);
        filed(cmd::MCE).clear();
        filed(cmd::MCC).clear();
        maiInstructions.clear();
        filed(cmd::ETA).clear();
        filed(cmd::CAP).clear();
        filed(cmd::AEL).clear();
        scanner.getHypotheses().clear();
        db.scanGroups(filed(cmd::SEL));
        filed(cmd::SEL).clear();
        mpc::scanSamcef(db, filed(cmd::RBE));
        filed(cmd::RBE).clear();
        db.setSamcefMatNameAndIds(matNameAndIds);
        db.clearAbbreviations();
        db.addAbbreviations(scanner.getAbbreviations());
    } catch (...) {
        scanDat::traceFailure("scanDat::finalizeModel(dataBase &DB)");
    }
}

// The groups of a scanned deck's ".SEL" instructions, appended to grps; with
// a model, they hold only the ids of its entities.
void finalizeGroups(scanDat& scanner, std::list<group>& grps, const dataBase* model) {
    try {
        scanDat::instructionMap& selInstructions = scanner.getFiledInstructions(scanDat::cmdType::SEL);
        dataBase::scanGroups(selInstructions, grps, model);
        selInstructions.clear();
    } catch (...) {
        scanDat::traceFailure("scanDat::finalizeGroups");
    }
}
} // namespace

void dataBase::readSamcefDat(std::string fileName, bool, bool verbose) {
    try {
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the beginning of the method");
        dravik::out() << "Reading the samcef file \"" << fileName << "\" :" << std::endl;
        // The deck's model is built apart and checked, then taken in whole.
        dataBase deck;
        {
            scanDat scanner;
            scanDeck(scanner, fileName, verbose, "dataBase::readSamcefDat");
            finalizeModel(scanner, deck);
        }
        checkElementNodes(deck);
        checkFrames(deck);
        adoptModel(deck);
        dravik::out() << "End of reading samcef file." << std::endl;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "Just after reading a DAT file");
        if (debug::testVerbosityLevel(2))
            writeModelSizes(dravik::out(),
                            {coordinateSystems.size(), elements.size(), materials.size(), rbes.size(),
                             nodes.size(), std::nullopt, mpcs.size()},
                            true);
    }
    DRAVIK_TRACE("dataBase::readSamcefDat")
}

void dataBase::readSamcefGroups(std::string fileName, std::list<group>& grps, const dataBase* model) {
    try {
        scanDat scanner;
        dravik::out() << "Reading Groups from samcef file \"" << fileName << "\" :" << std::endl;
        scanDeck(scanner, fileName, false, "dataBase::readSamcefGroups");
        finalizeGroups(scanner, grps, model);
        dravik::out() << "End of reading samcef file." << std::endl;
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
// The entities of one kind that a deck leaves: those held, the deck's
// replacing those of the same ids, built in out (empty). Into an empty map
// the deck's are handed over whole.
template <class Map>
void mergeInto(const Map& held, Map& read, Map& out) {
    if (held.empty()) {
        out.swap(read);
        return;
    }
    out = held;
    for (auto& entry : read) out.insert_or_assign(entry.first, std::move(entry.second));
}
} // namespace

void dataBase::adoptModel(dataBase& deck) {
    // Whatever can fail is built in a staging database: the merged entity
    // maps, the deck's new groups, the cross tables and the resolution of the
    // frames. The maps of the kinds the deck does not bring are lent to it,
    // not copied, and given back should the building fail. Everything then
    // comes over by swaps, which cannot fail: the database changes whole or
    // not at all.
    dataBase staged;
    const bool lendFrames = deck.coordinateSystems.empty(), lendElements = deck.elements.empty(),
               lendMaterials = deck.materials.empty(), lendRbes = deck.rbes.empty(),
               lendNodes = deck.nodes.empty(), lendPlies = deck.samPlies.empty(),
               lendLaminates = deck.samLaminates.empty();
    if (!lendFrames) mergeInto(coordinateSystems, deck.coordinateSystems, staged.coordinateSystems);
    if (!lendElements) {
        mergeInto(elements, deck.elements, staged.elements);
        staged.elements.finish();
    }
    if (!lendMaterials) mergeInto(materials, deck.materials, staged.materials);
    if (!lendRbes) mergeInto(rbes, deck.rbes, staged.rbes);
    if (!lendNodes) {
        mergeInto(nodes, deck.nodes, staged.nodes);
        staged.nodes.finish();
    }
    if (!lendPlies) mergeInto(samPlies, deck.samPlies, staged.samPlies);
    if (!lendLaminates) mergeInto(samLaminates, deck.samLaminates, staged.samLaminates);
    groupsMap added;
    std::vector<std::string> kept;
    for (auto& entry : deck.groups) {
        if (groups.find(entry.first) == groups.end())
            added.emplace(entry.first, std::move(entry.second));
        else
            kept.push_back(entry.first);
    }

    // Swaps the lent maps between the database and the staging one.
    const auto lend = [&] {
        if (lendFrames) coordinateSystems.swap(staged.coordinateSystems);
        if (lendElements) elements.swap(staged.elements);
        if (lendMaterials) materials.swap(staged.materials);
        if (lendRbes) rbes.swap(staged.rbes);
        if (lendNodes) nodes.swap(staged.nodes);
        if (lendPlies) samPlies.swap(staged.samPlies);
        if (lendLaminates) samLaminates.swap(staged.samLaminates);
        mpcs.swap(staged.mpcs);
    };
    lend();
    try {
        staged.makeAllCrossTables();
    } catch (...) {
        lend();
        throw;
    }

    coordinateSystems.swap(staged.coordinateSystems);
    elements.swap(staged.elements);
    materials.swap(staged.materials);
    rbes.swap(staged.rbes);
    nodes.swap(staged.nodes);
    samPlies.swap(staged.samPlies);
    samLaminates.swap(staged.samLaminates);
    mpcs.swap(staged.mpcs);
    for (crossTable dataBase::*t :
         {&dataBase::nodesToElements, &dataBase::nodesToRbes, &dataBase::pliesToElements,
          &dataBase::materialsToElements, &dataBase::attr1sToElements,
          &dataBase::attr2sToElements, &dataBase::laminatesToElements})
        (this->*t).swap(staged.*t);
    groups.merge(added);
    for (const std::string& groupName : kept) warnGroupKept(groupName);
    samcefMatNames.swap(deck.samcefMatNames);
    samcefMatIds.swap(deck.samcefMatIds);
    // The deck's abbreviations replace those held.
    abbreviations.swap(deck.abbreviations);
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
