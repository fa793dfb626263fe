#include <iostream>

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
        scanDat scanner;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "At the beginning of the method");
        std::cout << "Reading the samcef file \"" << fileName << "\" :" << std::endl;
        scanDeck(scanner, fileName, verbose, "dataBase::readSamcefDat");
        scanner.finalizeModel(*this);
        makeAllCrossTables();
        std::cout << "End of reading samcef file." << std::endl;
        if (debug::testVerbosityLevel(1)) debugMessage(__LINE__, "Just after reading a DAT file");
        if (debug::testVerbosityLevel(2)) {
            std::cout << "   MODEL :" << std::endl;
            std::cout << "      coordinate_systems.size() = " << coordinateSystems.size() << std::endl;
            std::cout << "      elements.size() = " << elements.size() << std::endl;
            std::cout << "      materials.size() = " << materials.size() << std::endl;
            std::cout << "      rbes.size() = " << rbes.size() << std::endl;
            std::cout << "      nodes.size() = " << nodes.size() << std::endl;
            std::cout << "      mpcs.size() = " << mpcs.size() << std::endl;
            std::cout << "      abbreviations.size() = " << abbreviations.size() << std::endl;
            std::cout << "      groups.size() = " << groups.size() << std::endl;
        }
    }
    DRAVIK_TRACE("dataBase::readSamcefDat")
}

void dataBase::readSamcefGroups(std::string fileName, std::list<group>& grps) {
    try {
        scanDat scanner;
        std::cout << "Reading Groups from samcef file \"" << fileName << "\" :" << std::endl;
        scanDeck(scanner, fileName, false, "dataBase::readSamcefGroups");
        scanner.finalizeGroups(grps);
        std::cout << "End of reading samcef file." << std::endl;
    }
    DRAVIK_TRACE("dataBase::readSamcefGroups")
}

void dataBase::writeSummary(std::ostream& os) const {
    try {
        os << "SamcefDb: \"" << getName() << "\"" << std::endl;
        os << "   " << coordinateSystems.size() << " Coordinate systems" << std::endl;
        os << "   " << elements.size() << " elements" << std::endl;
        os << "   " << materials.size() << " materials" << std::endl;
        os << "   " << rbes.size() << " rbes" << std::endl;
        os << "   " << nodes.size() << " nodes" << std::endl;
        os << "   " << mpcs.size() << " mpcs" << std::endl;
        os << "   " << getNbrGroups() << " groups" << std::endl;
        os << "   " << getResults().size() << " results" << std::endl;
        os << "   " << LCNames.size() << " load case names" << std::endl;
        os << "   " << SCNames.size() << " sub-case names" << std::endl;
        os << "   " << ResNames.size() << " result names" << std::endl;
        os << "   " << getNbrAbbreviations() << " abbreviations" << std::endl;
    }
    DRAVIK_TRACE("database::writeSummary")
}

} // namespace samcef
} // namespace dravik
