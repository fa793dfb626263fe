#include <cstddef>
#include <cstdint>
#include <iostream>
#include <list>
#include <sstream>
#include <string>

#include "COMMON/node/nodeType.hpp"
#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/csType.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/elemType.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/node/node.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

void debugMessage(int line, const char* message) {
    DRAVIK_DEBUG_MESSAGE(line, "dataBase::readBdf", message);
}

// Right-justified whatever standard output's flags, and laid out apart:
// standard output, which other threads print to, keeps its state.
void summaryLine(const std::string& name, int count) {
    dravik::out() << inField(9, " ", std::ios::right) << inField(10, name, std::ios::right) << " :  " << count
              << std::endl;
}

// The names of the cards that no family took, with their counts.
void writeSkippedCards(const std::map<std::string, int>& skipped) {
    dravik::out() << "      Skipped Cards :" << std::endl;
    int total = 0;
    for (const auto& entry : skipped) {
        summaryLine(entry.first, entry.second);
        total += entry.second;
    }
    dravik::out() << std::endl;
    summaryLine("TOTAL", total);
    dravik::out() << std::endl;
}

} // namespace

// ---------------------------------------------------------------------------
// The bulk section into the database

namespace {

enum class cardFamily {
    node, element, mpc, coordSys, material, property, grdset, orientation, skipped
};

// The family whose reader takes a card name, in this order of precedence.
cardFamily familyOf(const std::string& name) {
    if (common::node::nodeType::isEnabled(name)) return cardFamily::node;
    if (element::elemType::isEnabled(name)) return cardFamily::element;
    if (mpc::mpcType::isEnabled(name)) return cardFamily::mpc;
    if (coordSys::csType::isEnabled(name)) return cardFamily::coordSys;
    if (material::matType::isEnabled(name)) return cardFamily::material;
    if (elemprop::propType::isEnabled(name)) return cardFamily::property;
    if (name == "GRDSET") return cardFamily::grdset;
    if (name == "BAROR" || name == "BEAMOR") return cardFamily::orientation;
    return cardFamily::skipped;
}

// The family and kind of the card names met, looked up once a name: decks
// are made of a few names, mostly in runs.
class cardKinds {
public:
    struct entry {
        cardFamily family;
        int elementKind;
    };
    const entry& of(const scanBdf::card& c) {
        // The name of the last card, mostly, told by its word.
        const std::uint64_t word = c.getNameWord();
        const std::string& name = c.getName();
        if (word != 0 && word == lastWord && name.size() == lastName.size()) return last;
        lastWord = word;
        if (!scanBdf::card::sameText(lastName, name.data(), name.size())) {
            auto it = known.find(name);
            if (it == known.end()) {
                const cardFamily f = familyOf(name);
                const int kind = f == cardFamily::element ? element::elemType::getIdFromName(name) : -1;
                it = known.emplace(name, entry{f, kind}).first;
            }
            lastName = name;
            last = it->second;
        }
        return last;
    }

private:
    std::map<std::string, entry> known;
    std::string lastName;
    std::uint64_t lastWord = 0;
    entry last{cardFamily::skipped, -1};
};

// Hands one card to the reader of its family.
// The defaults of blank fields that cards give wherever they stand in the
// deck, given once it is read.
struct deckDefaults {
    node::grdset grid;
    element::orientationDefaults lines;
};

void storeCard(dataBase& db, const scanBdf::card& c, const cardKinds::entry& k,
               deckDefaults& defaults, std::map<std::string, int>& skipped) {
    switch (k.family) {
    case cardFamily::node:
        node::scanBdfCard(db, c);
        break;
    case cardFamily::element:
        element::scanBdfCard(db, c, k.elementKind, &defaults.lines);
        break;
    case cardFamily::mpc:
        mpc::scanBdfCard(db.getMpcs(), db.getRbes(), c);
        break;
    case cardFamily::coordSys:
        coordSys::scanBdfCard(db, c);
        break;
    case cardFamily::material:
        material::scanBdfCard(db.getMaterials(), c);
        break;
    case cardFamily::property:
        elemprop::scanBdfCard(db.getProperties(), c);
        break;
    case cardFamily::grdset:
        // The defaults of blank GRID fields, wherever the card stands in
        // the deck.
        node::scanGrdsetCard(c, defaults.grid);
        break;
    case cardFamily::orientation:
        // The defaults of blank CBAR and CBEAM fields, alike.
        element::scanOrientationCard(c, defaults.lines);
        break;
    case cardFamily::skipped:
        ++skipped[c.getName()];
        break;
    }
}

// Reads the bulk section into db, card by card: each card to the reader of
// its family, the cards that no enabled family takes counted by name in
// skipped. Gives the number of cards read.
std::size_t readBulk(dataBase& db, scanBdf& scanner, std::map<std::string, int>& skipped) {
    std::size_t nbrCards = 0;
    try {
        scanner.startBulk();
        scanBdf::card c;
        cardKinds kinds;
        deckDefaults defaults;
        while (scanner.nextCard(c)) {
            ++nbrCards;
            try {
                const cardKinds::entry& k = kinds.of(c);
                // A card that no family reads is skipped whatever its fields
                // hold (the text of an equation, an option's "*2"); one that
                // a family reads is refused for a field that cannot be read,
                // and so is a replicated card ("=", "=(4)"), whatever its
                // family: its cards would be lost without a word.
                if (k.family == cardFamily::skipped ? c.getName().compare(0, 1, "=") == 0
                                                    : c.holdsRefusedText())
                    c.refuseText();
                storeCard(db, c, k, defaults, skipped);
            } catch (...) {
                scanner.refuseCard(c);
            }
        }
        node::applyGrdset(db, defaults.grid);
        element::applyOrientationDefaults(db, defaults.lines);
    } catch (...) {
        scanBdf::traceFailure("scanBdf::scanToEndOfFile");
    }
    return nbrCards;
}

// A file that gives no card (a result file, a listing, bulk data without
// the line that opens it) would leave the model as it was with a summary of
// nothing skipped, as if the cards were read: a line says that none was.
void reportNoCard(bool beginBulkFound) {
    if (beginBulkFound)
        dravik::out() << "   No card was read." << std::endl;
    else
        dravik::out() << "   No card was read: the file holds no \"BEGIN BULK\" line." << std::endl;
}

} // namespace

void dataBase::readBdf(const std::string& fileName, const std::vector<std::string>& includeDirs,
                       const std::string& extension,
                       const std::map<std::string, std::string>& symbols, bool verbose,
                       bool bulkOnly) {
    try {
        scanBdf scanner;
        std::map<std::string, int> skipped;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the beginning of the method");
        dravik::out() << "Reading the bdf file \"" << fileName << "\" :" << std::endl;
        scanner.open(fileName, includeDirs, extension, symbols, verbose);
        if (!scanner.isOpen()) {
            DRAVIK_RAISE("dataBase::readBdf", "impossible to open file \"" + fileName + "\"");
        }
        // A deck that fails partway, in its cards or in the resolution of
        // the model they make, leaves the model as it was before it: nothing
        // of the cards read before the failure is kept.
        modelCopy model(*this);
        try {
            const bool beginBulkFound = bulkOnly || scanner.skipUntilBeginBulk();
            const std::size_t nbrCards = readBulk(*this, scanner, skipped);
            writeSkippedCards(skipped);
            if (nbrCards == 0) reportNoCard(beginBulkFound);
            makeAllCrossTables();
        } catch (...) {
            model.restore(*this);
            throw;
        }
        dravik::out() << "Finished reading bdf file." << std::endl;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "Just after reading a BDF file");
        if (debug::testVerbosityLevel(2))
            writeModelSizes(dravik::out(),
                            {coordinateSystems.size(), elements.size(), materials.size(),
                             rbes.size(), nodes.size(), properties.size(), mpcs.size()},
                            false);
    }
    DRAVIK_TRACE("dataBase::readBdf")
}

namespace {

// The family table that knows a name switched; false when none does.
bool switchCard(const std::string& name, bool on) {
    if (coordSys::csType::getIdFromName(name) != -1) {
        on ? coordSys::csType::enable(name) : coordSys::csType::disable(name);
    } else if (element::elemType::getIdFromName(name) != -1) {
        on ? element::elemType::enable(name) : element::elemType::disable(name);
    } else if (material::matType::getIdFromName(name) != -1) {
        on ? material::matType::enable(name) : material::matType::disable(name);
    } else if (mpc::mpcType::getIdFromName(name) != -1) {
        on ? mpc::mpcType::enable(name) : mpc::mpcType::disable(name);
    } else if (common::node::nodeType::getIdFromName(name) != -1) {
        on ? common::node::nodeType::enable(name) : common::node::nodeType::disable(name);
    } else if (elemprop::propType::getIdFromName(name) != -1) {
        on ? elemprop::propType::enable(name) : elemprop::propType::disable(name);
    } else {
        return false;
    }
    return true;
}

} // namespace

void dataBase::enableBulkCards(const std::vector<std::string>& names) {
    try {
        for (const std::string& n : names)
            if (!switchCard(n, true))
                dravik::out() << "   warning: bulk card   \"" << n << "\" not enabled!" << std::endl;
    } catch (...) {
        scanBdf::traceFailure("scanBdf::enableBulkCards");
    }
}

void dataBase::disableBulkCards(const std::vector<std::string>& names) {
    try {
        for (const std::string& n : names)
            if (!switchCard(n, false))
                dravik::out() << "   warning: bulk card   \"" << n << "\" not disabled!" << std::endl;
    } catch (...) {
        scanBdf::traceFailure("scanBdf::disableBulkCards");
    }
}

namespace {
// What writeKinds takes for each kind of a missing group.
const group::idSet none;
} // namespace

void dataBase::writeKinds(opfManip& opf, const std::string& kinds, const group* grp) const {
    const bool all = kinds.find("All") != std::string::npos;
    auto wanted = [&](const char* k) { return all || kinds.find(k) != std::string::npos; };
    auto inGroup = [&](const group::idSet& ids, int id) { return !grp || ids.count(id) != 0; };
    if (wanted("CoordSys"))
        for (const auto& entry : coordinateSystems)
            if (inGroup(grp ? grp->getCoordinateSystems() : none, entry.first)) opf << entry.second;
    if (wanted("Nodes"))
        for (const auto& entry : nodes)
            if (inGroup(grp ? grp->getNodes() : none, entry.first)) opf << entry.second;
    if (wanted("Elements"))
        for (const auto& entry : elements)
            if (inGroup(grp ? grp->getElements() : none, entry.first)) opf << entry.second;
    if (wanted("RBEs"))
        for (const auto& entry : rbes)
            if (inGroup(grp ? grp->getRbes() : none, entry.first))
                opf << entry.second;
    // The group variant holds no MPC, property or material ids.
    if (grp) return;
    if (wanted("MPCs"))
        for (const auto& entry : mpcs) opf << entry.second;
    if (wanted("Properties"))
        for (const auto& entry : properties) opf << entry.second;
    if (wanted("Materials"))
        for (const auto& entry : materials) opf << entry.second;
}

void dataBase::writeBdf(opfManip& opf) const {
    try {
        writeKinds(opf, "All", nullptr);
    }
    DRAVIK_TRACE("dataBase::writeBdf")
}

opfManip& operator<<(opfManip& opf, const dataBase& db) {
    try {
        db.writeBdf(opf);
        return opf;
    }
    DRAVIK_TRACE("dravik::nastran::operator<<")
}

namespace {

opfManip localWriter(const opfManip& opf, std::ostream& os) {
    opfManip out = opf.getRightAlign() ? rightField(os) : leftField(os);
    if (opf.getWidth() <= 8)
        out << narrowField;
    else
        out << wideField;
    return out;
}

// The lines of the text, each without its end of line, then the empty
// remainder that reading the text line after line ends with; appended to
// lines all or none. Each line is made once, its own size.
void appendLines(const std::string& text, std::list<std::string>& lines) {
    std::list<std::string> added;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        added.emplace_back(text, start, end - start);
    if (start < text.size()) added.emplace_back(text, start, std::string::npos);
    added.emplace_back();
    lines.splice(lines.end(), added);
}

} // namespace

void dataBase::writeBdfLines(opfManip& opf, const std::string& kinds,
                             std::list<std::string>& lines) const {
    try {
        std::ostringstream os;
        opfManip out = localWriter(opf, os);
        writeKinds(out, kinds, nullptr);
        appendLines(os.str(), lines);
    }
    DRAVIK_TRACE("dataBase::writeBdfLines")
}

void dataBase::writeBdfLines(opfManip& opf, const std::string& kinds, const group& grp,
                             std::list<std::string>& lines) const {
    try {
        std::ostringstream os;
        opfManip out = localWriter(opf, os);
        writeKinds(out, kinds, &grp);
        appendLines(os.str(), lines);
    }
    DRAVIK_TRACE("dataBase::writeBdfLines")
}

void dataBase::writeSummary(std::ostream& os) const {
    try {
        writeSummaryOf(os, "NastranDb",
                       {coordinateSystems.size(), elements.size(), materials.size(), rbes.size(),
                        nodes.size(), properties.size(), mpcs.size()});
    }
    DRAVIK_TRACE("database::writeSummary")
}

} // namespace nastran
} // namespace dravik
