#include "NASTRAN/op2/readOp2.hpp"

#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/op2/op2Text.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/tableReaders.hpp"

namespace dravik {
namespace nastran {

namespace {

// The counter of the steps of one analysis kind: a step whose value grows
// within one subtitle and label is the next one.
struct stepState {
    float previous = 1.0e30f;
    std::string subtitle;
    std::string label;
    int index = 0;

    int next(float v, const std::string& newSubtitle, const std::string& newLabel) {
        const bool sameTexts = newSubtitle == subtitle && newLabel == label;
        if (sameTexts && v > previous)
            ++index;
        else if (!(sameTexts && v == previous))
            index = 1;
        previous = v;
        subtitle = newSubtitle;
        label = newLabel;
        return index;
    }
};

stepState& transientSteps() {
    static stepState s;
    return s;
}

stepState& nonlinearSteps() {
    static stepState s;
    return s;
}

// Word number i (from 1), tested against the record's length.
int word(const std::vector<int>& header, std::size_t i) { return header.at(i - 1); }

float realWord(const std::vector<int>& header, std::size_t i) {
    const int w = word(header, i);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// The 32-word text that starts at word i; a record that ends within the text
// is as short as one that ends before it.
void text(const std::vector<int>& header, std::size_t i, std::string& s) {
    word(header, i + 31);
    util::convertOp2WordsToString(&header[i - 1], 32, s, 1);
}

} // namespace

void op2::resetHeaderSteps() {
    transientSteps() = stepState();
    nonlinearSteps() = stepState();
}

bool op2::extractHeaderInfo(std::vector<int>& header, std::string& title, std::string& lcName,
                            std::string& label, int& acode, int& approachCode, int& deviceCode,
                            int& tcode, int& tableCode, bool& sortBit0, bool& sortBit1,
                            bool& sortBit2, int& fcode, int& stressCode, bool& sCodeBit1,
                            bool& sCodeBit2, bool& sCodeBit4, int& thermal, std::string& scName,
                            int* intIds, float* realIds, int& elType, int& numwde) {
    try {
        using common::dataBase;
        intIds[0] = intIds[1] = 0;
        realIds[0] = realIds[1] = 0.0f;
        text(header, 51, title);
        text(header, 83, lcName);
        text(header, 115, label);
        acode = word(header, 1);
        approachCode = acode / 10;

        switch (approachCode) {
        case 1:
            intIds[0] = word(header, 4);
            intIds[1] = word(header, 5);
            scName = dataBase::buildResScName("sol101", intIds[1], 0, 0.0f, 0.0f);
            break;
        case 2: {
            intIds[0] = word(header, 4);
            intIds[1] = word(header, 5);
            const float eigen = realWord(header, 6);
            const float freq = eigen > 0.0f ? std::sqrt(eigen) / 6.2831855f : 0.0f;
            realIds[0] = freq;
            scName = dataBase::buildResScName("sol103", intIds[1], 0, freq, 0.0f);
            break;
        }
        case 6:
        case 10: {
            const float v = realWord(header, 5);
            intIds[0] = word(header, 4);
            stepState& steps = approachCode == 6 ? transientSteps() : nonlinearSteps();
            intIds[1] = steps.next(v, lcName, label);
            realIds[0] = v;
            scName = dataBase::buildResScName(approachCode == 6 ? "sol159" : "sol106", intIds[1],
                                              0, v, 0.0f);
            break;
        }
        case 8:
            intIds[0] = word(header, 4);
            intIds[1] = word(header, 5);
            realIds[0] = realWord(header, 6);
            scName = dataBase::buildResScName("sol105", intIds[1], 0, realIds[0], 0.0f);
            break;
        default:
            std::cout << "      Skipping ACODE " << acode << std::endl;
            return false;
        }

        deviceCode = acode % 10;
        tcode = word(header, 2);
        tableCode = tcode % 1000;
        const int sortCode = tcode / 1000;
        sortBit0 = (sortCode & 1) != 0;
        sortBit1 = (sortCode & 2) != 0;
        sortBit2 = (sortCode & 4) != 0;
        if (sortBit1 || sortBit2) {
            std::cout << "      Skipping complex or random results!" << std::endl;
            std::cout.flush();
            return false;
        }

        // Grid point force balances and modal energies hold the frequency
        // itself in word 16 (word 6 holds text there, not the eigenvalue).
        if (approachCode == 2 &&
            (tableCode == 19 || tableCode == 18 || tableCode == 36 || tableCode == 37)) {
            intIds[0] = word(header, 4);
            intIds[1] = word(header, 5);
            realIds[0] = realWord(header, 16);
            scName = dataBase::buildResScName("sol103", intIds[1], 0, realIds[0], 0.0f);
        }
        if (lcName.empty()) lcName = "Load Case " + dravik::util::int2str(intIds[0]);

        elType = word(header, 3);
        numwde = word(header, 10);
        fcode = word(header, 9);
        if (fcode != 1) {
            std::cout << "      (FCODE = " << fcode << ")" << std::endl;
            std::cout << "      Skipping complex results!" << std::endl;
            std::cout.flush();
            return false;
        }
        stressCode = word(header, 11);
        sCodeBit1 = (stressCode & 2) != 0;
        sCodeBit2 = (stressCode & 4) != 0;
        sCodeBit4 = (stressCode & 16) != 0;
        thermal = word(header, 23);
        return true;
    }
    DRAVIK_TRACE("op2::extractHeaderInfo")
}

bool op2::tableHeader::decode(std::vector<int>& header) {
    return extractHeaderInfo(header, title, lcName, label, acode, approachCode, deviceCode, tcode,
                             tableCode, sortBit0, sortBit1, sortBit2, fcode, stressCode,
                             sCodeBit1, sCodeBit2, sCodeBit4, thermal, scName, intIds, realIds,
                             elType, numwde);
}

op2::tableResults::tableResults(common::dataBase& db, const tableHeader& h) : db(db), header(h) {
    k.setCaseId(h.lcName);
    k.setSubCaseId(h.scName);
}

op2::readingJournal* op2::activeJournal = nullptr;

void op2::readingJournal::beforeObtain(const common::dataBase& db,
                                       const common::dataBase::key& k) {
    if (!touched.insert(k).second) return;
    const auto it = db.getResults().find(k);
    if (it == db.getResults().end())
        created.push_back(k);
    else
        saved.emplace(k, *it->second);
}

void op2::readingJournal::rollback(common::dataBase& db) {
    for (const common::dataBase::key& k : created)
        if (db.checkResultExists(k)) db.removeResult(k);
    for (auto& s : saved) {
        const auto it = db.getResults().find(s.first);
        if (it != db.getResults().end()) *it->second = std::move(s.second);
    }
    touched.clear();
    created.clear();
    saved.clear();
}

result* op2::tableResults::obtain(const std::string& name, int tensorOrder) {
    k.setResId(name);
    if (activeJournal != nullptr && common::dataBase::filtersCheckResult(k))
        activeJournal->beforeObtain(db, k);
    result* res = db.getResult(k, true);
    if (res == nullptr) return nullptr;
    if (res->getSize() > 0 && res->getIntId(0) != header.intIds[0]) {
        std::cout << "   Sub-cases " << res->getIntId(0) << " and " << header.intIds[0]
                  << " both give the load case name \"" << header.lcName
                  << "\" and the sub-case name \"" << header.scName << "\"." << std::endl;
        DRAVIK_RAISE("op2::tableResults::obtain",
                     "two sub-cases share the names of result \"" + name + "\"");
    }
    res->setName(name);
    res->setTensorOrder(tensorOrder);
    res->setFormat(1);
    res->setIntId(0, header.intIds[0]);
    res->setIntId(1, header.intIds[1]);
    res->setRealId(0, header.realIds[0]);
    res->setRealId(1, header.realIds[1]);
    return res;
}

const result* op2::tableResults::stored(const std::string& name) const {
    common::dataBase::key other(k);
    other.setResId(name);
    const auto& all = db.getResults();
    const auto it = all.find(other);
    return it == all.end() ? nullptr : it->second;
}

void op2::writeEntrySizeSkip(int numwde, int expected) {
    std::cout << "      Skipping table of entries of " << numwde << " words (" << expected
              << " expected)" << std::endl;
}

void op2::writeEntrySizeTooSmall(int numwde, int needed) {
    std::cout << "      Skipping table of entries of " << numwde << " words (at least "
              << needed << " needed)" << std::endl;
}

void op2::writeUnrecognizedTypes(const std::set<int>& types) {
    if (types.empty()) return;
    std::cout << "Points of unrecognized types have been skipped: ";
    bool first = true;
    for (int t : types) {
        if (!first) std::cout << ", ";
        std::cout << t;
        first = false;
    }
    std::cout << std::endl;
}

int op2::shellCidOf::operator()(int elemId) {
    if (!materialSystem) return -1;
    if (!known || elemId != lastElem) {
        lastCid = db.elementIsLaminated(elemId) ? -6 : -3;
        lastElem = elemId;
        known = true;
    }
    return lastCid;
}

bool op2::elementTypeReadable(int elType) {
    if (resElType::isEnabled(elType)) return true;
    std::cout << "      Skipping element type \"" << resElType::getNameFromId(elType) << "\""
              << std::endl;
    return false;
}

const element& op2::elementOfEntry(const nastran::dataBase& db, int elemId, const char* function,
                                   const char* message) {
    const element* e = dynamic_cast<const element*>(db.getElement(elemId));
    if (e == nullptr) {
        std::cout << "No Element with ID = " << elemId << " found in the DataBase." << std::endl;
        db.writeSummary(std::cout);
        DRAVIK_RAISE(function, message);
    }
    return *e;
}

int op2::getFinalizeId(std::vector<int>& header) {
    try {
        const int code = header.at(1) % 1000;
        switch (code) {
        case 1:
        case 7:
        case 10:
        case 11:
        case 14:
        case 15:
        case 16:
        case 17:
            return 1;
        case 2:
            return 2;
        case 3:
        case 39:
            return 3;
        case 4:
        case 25:
            return 4;
        case 5:
        case 20:
        case 21:
            return 5;
        case 19:
            return 6;
        case 18:
        case 36:
        case 37:
            return 7;
        default:
            std::cout << "headerBlock.at(1)%1000 = " << code << std::endl;
            return 0;
        }
    }
    DRAVIK_TRACE("op2::getFinalizeId")
}

void op2::scanOp2Record(dataBase& db, std::string& blockName, int headerLength,
                        std::vector<int>& header, int dataLength, dataRecord& data) {
    try {
        // Every word of the header record is read by the table readers.
        if (header.size() < 146)
            DRAVIK_RAISE("op2::scanOp2Record", "result table header record of " +
                                                   std::to_string(header.size()) +
                                                   " words (146 expected)");
        // The readers by the id getFinalizeId gives; 0 is no reader.
        typedef void (*tableReader)(dataBase&, std::string&, int, std::vector<int>&, int,
                                    dataRecord&);
        static const tableReader readers[] = {
            nullptr,              scanOp2_finalize_OUG, scanOp2_finalize_OPG,
            scanOp2_finalize_OQG, scanOp2_finalize_OEF, scanOp2_finalize_OES,
            scanOp2_finalize_OGF, scanOp2_finalize_OEE};
        const int id = getFinalizeId(header);
        if (id > 0 && id < static_cast<int>(sizeof readers / sizeof readers[0]))
            readers[id](db, blockName, headerLength, header, dataLength, data);
        else
            std::cout << "      Invalid value for header " << blockName << " ("
                      << header.at(1) % 1000 << ")" << std::endl;
    }
    DRAVIK_TRACE("op2::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
