#include <iomanip>
#include <iostream>
#include <sstream>

#include "COMMON/util/cStdMsg.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/scanBdf.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace dravik {
namespace nastran {

namespace {

void debugMessage(int line, const char* message) {
    std::cout << "Debugging message in \"" << DRAVIK_FILE << "\" at line " << line << " :"
              << std::endl;
    std::cout << "   Function is \"dataBase::readBdf\" and message is \"" << message << "\""
              << std::endl;
}

void summaryLine(const std::string& name, int count) {
    std::cout << std::right << std::setw(9) << " " << std::setw(10) << name << " :  " << count
              << std::endl;
}

// The names of the cards that no family took, with their counts. The
// adjustment is set here: the summary must not depend on what an earlier
// writer left on standard output.
void writeSkippedCards(const std::map<std::string, int>& skipped) {
    const std::ios::fmtflags flags = std::cout.flags();
    std::cout << "      Skipped Cards :" << std::endl;
    int total = 0;
    for (const auto& entry : skipped) {
        summaryLine(entry.first, entry.second);
        total += entry.second;
    }
    std::cout << std::endl;
    summaryLine("TOTAL", total);
    std::cout << std::endl;
    std::cout.flags(flags);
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
        std::cout << "Reading the bdf file \"" << fileName << "\" :" << std::endl;
        scanner.open(fileName, includeDirs, extension, symbols, verbose);
        if (!scanner.isOpen()) {
            DRAVIK_RAISE("dataBase::readBdf", "impossible to open file \"" + fileName + "\"");
        }
        // A deck that fails partway, in its cards or in the resolution of
        // the model they make, leaves the model as it was before it: nothing
        // of the cards read before the failure is kept.
        modelCopy model(*this);
        try {
            if (!bulkOnly) scanner.skipUntilBeginBulk();
            scanner.scanToEndOfFile(*this, skipped);
            writeSkippedCards(skipped);
            makeAllCrossTables();
        } catch (...) {
            model.restore(*this);
            throw;
        }
        std::cout << "Finished reading bdf file." << std::endl;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "Just after reading a BDF file");
        if (debug::testVerbosityLevel(2))
            writeModelSizes(std::cout,
                            {coordinateSystems.size(), elements.size(), materials.size(),
                             rbes.size(), nodes.size(), properties.size(), mpcs.size()},
                            false);
    }
    DRAVIK_TRACE("dataBase::readBdf")
}

void dataBase::writeKinds(opfManip& opf, const std::string& kinds, const group* grp) const {
    const bool all = kinds.find("All") != std::string::npos;
    auto wanted = [&](const char* k) { return all || kinds.find(k) != std::string::npos; };
    auto inGroup = [&](const group::idSet& ids, int id) { return !grp || ids.count(id) != 0; };
    static const group::idSet none;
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

void appendLines(const std::string& text, std::list<std::string>& lines) {
    std::list<std::string> added;
    std::istringstream is(text);
    std::string line;
    while (true) {
        std::getline(is, line);
        added.push_back(line);
        if (!is) break;
    }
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
