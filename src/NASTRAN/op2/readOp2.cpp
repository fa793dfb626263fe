#include "NASTRAN/op2/readOp2.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/op2/resElType.hpp"
#include "NASTRAN/op2/tableReaders.hpp"
#include "NASTRAN/util/util.hpp"

namespace dravik {
namespace nastran {

namespace {

// Word number i (from 1), tested against the record's length.
int word(const std::vector<int>& header, std::size_t i) { return header.at(i - 1); }

float realWord(const std::vector<int>& header, std::size_t i) {
    return op2::realOf(word(header, i));
}

// The 32-word text that starts at word i; a record that ends within the text
// is as short as one that ends before it.
void text(const std::vector<int>& header, std::size_t i, bool swapped, std::string& s) {
    word(header, i + 31);
    util::convertOp2WordsToString(&header[i - 1], 32, s, 1, swapped);
}

// Whether the entries of a table have the size of the real layout of its
// kind: a point's 8 words, a grid point force's 10, an element energy's 4,
// or the words of the entry layout of its element type (non-thermal tables).
bool realLayout(const op2::tableHeader& h);

} // namespace

op2::headerVerdict op2::describeHeader(const std::vector<int>& header, bool swapped,
                                       stepCounter& transient, stepCounter& nonlinear,
                                       tableHeader& h) {
    using common::dataBase;
    h.intIds[0] = h.intIds[1] = 0;
    h.realIds[0] = h.realIds[1] = 0.0f;
    text(header, 51, swapped, h.title);
    text(header, 83, swapped, h.lcName);
    text(header, 115, swapped, h.label);
    h.acode = word(header, 1);
    h.approachCode = h.acode / 10;

    switch (h.approachCode) {
    case 1:
        h.intIds[0] = word(header, 4);
        h.intIds[1] = word(header, 5);
        h.scName = dataBase::buildResScName("sol101", h.intIds[1], 0, 0.0f, 0.0f);
        break;
    case 2: {
        h.intIds[0] = word(header, 4);
        h.intIds[1] = word(header, 5);
        const float eigen = realWord(header, 6);
        const float freq = eigen > 0.0f ? std::sqrt(eigen) / 6.2831855f : 0.0f;
        h.realIds[0] = freq;
        h.scName = dataBase::buildResScName("sol103", h.intIds[1], 0, freq, 0.0f);
        break;
    }
    case 6:
    case 10: {
        const float v = realWord(header, 5);
        h.intIds[0] = word(header, 4);
        stepCounter& steps = h.approachCode == 6 ? transient : nonlinear;
        h.intIds[1] = steps.next(v, h.lcName, h.intIds[0]);
        h.realIds[0] = v;
        h.scName = dataBase::buildResScName(h.approachCode == 6 ? "sol159" : "sol106",
                                            h.intIds[1], 0, v, 0.0f);
        break;
    }
    case 8:
        h.intIds[0] = word(header, 4);
        h.intIds[1] = word(header, 5);
        h.realIds[0] = realWord(header, 6);
        h.scName = dataBase::buildResScName("sol105", h.intIds[1], 0, h.realIds[0], 0.0f);
        break;
    default:
        return headerVerdict::otherApproach;
    }

    h.deviceCode = h.acode % 10;
    h.tcode = word(header, 2);
    h.tableCode = h.tcode % 1000;
    const int sortCode = h.tcode / 1000;
    h.sortBit0 = (sortCode & 1) != 0;
    h.sortBit1 = (sortCode & 2) != 0;
    h.sortBit2 = (sortCode & 4) != 0;
    if (h.sortBit2 || (h.sortBit1 && h.sortBit0)) return headerVerdict::complexOrRandom;
    if (h.sortBit1) return headerVerdict::sortedByPoint;

    // Grid point force balances and modal energies hold the frequency itself
    // in word 16 (word 6 holds text there, not the eigenvalue).
    if (h.approachCode == 2 &&
        (h.tableCode == tableContent::gridPointForces ||
         h.tableCode == tableContent::strainEnergies ||
         h.tableCode == tableContent::kineticEnergies ||
         h.tableCode == tableContent::energyLosses)) {
        h.intIds[0] = word(header, 4);
        h.intIds[1] = word(header, 5);
        h.realIds[0] = realWord(header, 16);
        h.scName = dataBase::buildResScName("sol103", h.intIds[1], 0, h.realIds[0], 0.0f);
    }
    if (h.lcName.empty()) h.lcName = "Load Case " + std::to_string(h.intIds[0]);

    h.elType = word(header, 3);
    h.numwde = word(header, 10);
    h.fcode = word(header, 9);
    h.stressCode = word(header, 11);
    h.sCodeBit1 = (h.stressCode & 2) != 0;
    h.sCodeBit2 = (h.stressCode & 4) != 0;
    h.sCodeBit4 = (h.stressCode & 16) != 0;
    h.thermal = word(header, 23);
    // A request for phases or for real and imaginary parts makes the solver
    // write that format code over tables that are real all the same (those
    // of a transient response): the table code tells no complex values, and
    // the entries have the size of the real layout. Such a table is read as
    // real; any other of a format code but 1 is complex.
    if (h.fcode != 1 && !realLayout(h)) return headerVerdict::complexFormat;
    return headerVerdict::read;
}

namespace {

void writeComplexFormat(const op2::tableHeader& h) {
    dravik::out() << "      (FCODE = " << h.fcode << ")" << std::endl;
    dravik::out() << "      Skipping complex results!" << std::endl;
    dravik::out().flush();
}

} // namespace

bool op2::extractHeaderInfo(readContext& ctx, const std::vector<int>& header, tableHeader& h) {
    try {
        switch (describeHeader(header, ctx.swap, ctx.transientSteps, ctx.nonlinearSteps, h)) {
        case headerVerdict::read:
            return true;
        case headerVerdict::otherApproach:
            dravik::out() << "      Skipping ACODE " << h.acode << std::endl;
            return false;
        case headerVerdict::complexOrRandom:
            dravik::out() << "      Skipping complex or random results!" << std::endl;
            dravik::out().flush();
            return false;
        case headerVerdict::sortedByPoint:
            dravik::out() << "      Skipping SORT2 results!" << std::endl;
            dravik::out().flush();
            return false;
        case headerVerdict::complexFormat:
            writeComplexFormat(h);
            return false;
        }
        return false;
    }
    DRAVIK_TRACE("op2::extractHeaderInfo")
}

void op2::claimSubCaseNames(std::map<std::pair<std::string, std::string>, int>& owners,
                            const common::dataBase& db, tableHeader& h,
                            std::set<std::pair<std::string, int>>* told) {
    const std::pair<std::string, std::string> names(h.lcName, h.scName);
    auto owner = owners.find(names);
    if (owner == owners.end()) {
        // The results the database holds under these names, read before:
        // the first one that holds entries tells its sub-case.
        int id = h.intIds[0];
        const auto& stored = db.getResults();
        for (auto it = stored.lower_bound(common::dataBase::key(h.lcName, h.scName, ""));
             it != stored.end() && it->first.getCaseId() == h.lcName &&
             it->first.getSubCaseId() == h.scName;
             ++it) {
            if (it->second != nullptr && !it->second->getData().empty()) {
                id = it->second->getIntId(0);
                break;
            }
        }
        owner = owners.emplace(names, id).first;
    }
    if (owner->second == h.intIds[0]) return;
    const std::string own = h.lcName + " (sub-case " + std::to_string(h.intIds[0]) + ")";
    if (told != nullptr && told->emplace(h.lcName, h.intIds[0]).second)
        dravik::out() << "   Sub-cases " << owner->second << " and " << h.intIds[0]
                      << " both give the load case name \"" << h.lcName << "\" and the sub-case name \""
                      << h.scName << "\": the results of sub-case " << h.intIds[0]
                      << " are stored under the load case name \"" << own << "\"." << std::endl;
    h.lcName = own;
}

bool op2::tableHeader::decode(readContext& ctx, const common::dataBase& db,
                              const std::vector<int>& header) {
    if (!extractHeaderInfo(ctx, header, *this)) return false;
    claimSubCaseNames(ctx.subCaseOfNames, db, *this, &ctx.renamedSubCases);
    return true;
}

op2::tableResults::tableResults(readContext& context, common::dataBase& model,
                                const tableHeader& h)
    : ctx(context), db(model), header(h) {
    k.setCaseId(h.lcName);
    k.setSubCaseId(h.scName);
    ctx.tableResultsFilled.clear();
    ctx.tableResultsShared.clear();
}

result* op2::tableResults::obtain(const std::string& name, int tensorOrder) {
    return obtain(name, tensorOrder, false);
}

result* op2::tableResults::obtainSum(const std::string& name, int tensorOrder) {
    return obtain(name, tensorOrder, true);
}

result* op2::tableResults::obtain(const std::string& name, int tensorOrder, bool sum) {
    k.setResId(name);
    if (!ctx.accepts(k)) return nullptr;
    ctx.tableObtained = true;
    if (ctx.journal != nullptr) ctx.journal->beforeObtain(db, k);
    result* res = db.getResult(k, false);
    if (!sum) {
        ctx.tableResultsFilled.push_back(res);
        // Filled last by the table of these words of another block: its
        // entries are sorted now, so that an entry of this table under a key
        // held is either replaced in place or added and merged by the next
        // sort, both of which tellTableReadBefore counts.
        if (ctx.tableBlock != nullptr) {
            const auto last = ctx.blockOfTable.find(std::make_pair(res, ctx.tableWords));
            if (last != ctx.blockOfTable.end() && last->second != *ctx.tableBlock) {
                const result::dataMap& entries = res->getData();
                entries.normalize();
                ctx.tableResultsShared.emplace_back(res, entries.replacedInPlace());
            }
        }
    }
    res->setName(name);
    res->setTensorOrder(tensorOrder);
    res->setFormat(1);
    // Once the tensor order is set: it gives the length of the entries.
    ctx.reserveFor(k, *res);
    res->setIntId(0, header.intIds[0]);
    res->setIntId(1, header.intIds[1]);
    res->setRealId(0, header.realIds[0]);
    res->setRealId(1, header.realIds[1]);
    return res;
}

namespace {

// Whether an entry that the table being read stored in r fell under a key r
// held before: r was sorted when the table obtained it, so that the entry
// either replaced the record where it lay or was added to be merged by the
// next sort (the entries as added then outnumber those held once sorted).
bool replacedAny(const op2::readContext& ctx, const result* r) {
    for (const auto& shared : ctx.tableResultsShared) {
        if (shared.first != r) continue;
        const result::dataMap& entries = r->getData();
        if (entries.replacedInPlace() != shared.second) return true;
        const std::size_t added = entries.added();
        return entries.size() < added;
    }
    return false;
}

} // namespace

std::array<int, 4> op2::tableWordsOf(const tableHeader& h, const std::vector<int>& header) {
    // The energy tables of an element type name it in words 6 and 7 (their
    // word 3 holds a real); the other tables of elements give its type in
    // word 3.
    const bool energies = h.tableCode == tableContent::strainEnergies ||
                          h.tableCode == tableContent::kineticEnergies ||
                          h.tableCode == tableContent::energyLosses;
    return {word(header, 1), word(header, 2), energies ? word(header, 6) : word(header, 3),
            energies ? word(header, 7) : 0};
}

void op2::tellTableReadBefore(readContext& ctx, const std::string& blockName,
                              const tableHeader& h) {
    const std::array<int, 4>& words = ctx.tableWords;
    const bool readBefore = !ctx.tablesRead.emplace(blockName, words, h.lcName, h.scName).second;

    // The block whose table of these words filled one of the same results
    // last, when it is another one and an entry of this table has replaced
    // one held before.
    std::string other;
    for (const result* r : ctx.tableResultsFilled) {
        const auto last = ctx.blockOfTable.emplace(std::make_pair(r, words), blockName).first;
        if (last->second == blockName) continue;
        if (other.empty() && replacedAny(ctx, r)) other = last->second;
        last->second = blockName;
    }
    std::array<std::string, 4>& told = ctx.blocksMixedTold;
    if (told[0] != blockName || told[2] != h.lcName || told[3] != h.scName) told = {};
    if (!other.empty()) {
        const std::array<std::string, 4> line = {blockName, other, h.lcName, h.scName};
        if (line == told) return;
        told = line;
        dravik::out() << "      Tables \"" << other << "\" and \"" << blockName << "\" of load case \""
                      << h.lcName << "\" and sub-case \"" << h.scName
                      << "\" give the same results: the entries of \"" << blockName
                      << "\" replace those of \"" << other << "\" under the same keys" << std::endl;
        return;
    }
    if (!readBefore) return;
    dravik::out() << "      Table \"" << blockName << "\" of load case \"" << h.lcName << "\" and sub-case \""
                  << h.scName << "\" read again: its entries replace those read before under the same keys"
                  << std::endl;
}

const result* op2::tableResults::stored(const std::string& name) const {
    common::dataBase::key other(k);
    other.setResId(name);
    const auto& all = db.getResults();
    const auto it = all.find(other);
    return it == all.end() ? nullptr : it->second;
}

op2::entryPlan::entryPlan(std::map<common::dataBase::key, std::size_t>& plannedCounts,
                          const tableHeader& h)
    : counts(plannedCounts) {
    k.setCaseId(h.lcName);
    k.setSubCaseId(h.scName);
}

void op2::entryPlan::add(const std::string& resultName, std::size_t entries) {
    if (entries == 0) return;
    k.setResId(resultName);
    counts[k] += entries;
}

void op2::writeEntrySizeSkip(int numwde, int expected) {
    dravik::out() << "      Skipping table of entries of " << numwde << " words (" << expected << " expected)"
                  << std::endl;
}

void op2::writeEntrySizeTooSmall(int numwde, int needed) {
    dravik::out() << "      Skipping table of entries of " << numwde << " words (at least " << needed
                  << " needed)" << std::endl;
}

void op2::writeUnrecognizedTypes(const std::set<int>& types) {
    if (types.empty()) return;
    dravik::out() << "Points of unrecognized types have been skipped: ";
    bool first = true;
    for (int t : types) {
        if (!first) dravik::out() << ", ";
        dravik::out() << t;
        first = false;
    }
    dravik::out() << std::endl;
}

int op2::shellCidOf::operator()(int elemId) {
    if (!materialSystem) return cidType::elemCS;
    if (!known || elemId != lastElem) {
        lastCid = db.elementIsLaminated(elemId) ? cidType::lamCS : cidType::matCS;
        lastElem = elemId;
        known = true;
    }
    return lastCid;
}

bool op2::elementTypeReadable(int elType) {
    if (resElType::isEnabled(elType)) return true;
    // A type that the registry does not name is told by its code: an empty
    // name would leave the line saying nothing of the tables passed over.
    const std::string name = resElType::getNameFromId(elType);
    const std::string line = name.empty()
                                 ? "      Skipping element type " + std::to_string(elType) + "\n"
                                 : "      Skipping element type \"" + name + "\"\n";
    dravik::out() << line << std::flush;
    return false;
}

bool op2::openTable(readContext& ctx, const common::dataBase& db, const std::vector<int>& header,
                    const std::string& blockName, tableRule rule, tableHeader& h,
                    tableAcceptance& a) {
    if (!h.decode(ctx, db, header)) return false;
    a = rule(h, blockName);
    if (!a.refusedBeforeResults()) return true;
    tellRefusal(a, h, blockName);
    return false;
}

void op2::tellRefusal(const tableAcceptance& a, const tableHeader& h,
                      const std::string& blockName) {
    switch (a.v) {
    case tableAcceptance::read:
    case tableAcceptance::thermal:
    case tableAcceptance::noEntryLayout:
        break;
    case tableAcceptance::otherContent:
        dravik::out() << a.margin << "Skipping table_content " << h.tableCode << std::endl;
        break;
    case tableAcceptance::typeDisabled:
        elementTypeReadable(h.elType);
        break;
    case tableAcceptance::noFamily:
        dravik::out() << a.margin << "Skipping ELTYPE " << h.elType << std::endl;
        break;
    case tableAcceptance::strainComponent:
        dravik::out() << "      Skipping strain component block " << blockName << std::endl;
        break;
    case tableAcceptance::shellValuesUntold:
        dravik::out() << "      Skipping shell strains of block \"" << blockName << "\" (stress code "
                      << h.stressCode << "): the header does not tell fibre strains from curvatures"
                      << std::endl;
        break;
    case tableAcceptance::wrongEntrySize:
        writeEntrySizeSkip(h.numwde, a.entryWords);
        break;
    case tableAcceptance::shortEntries:
        writeEntrySizeTooSmall(h.numwde, a.entryWords);
        break;
    }
}

const element* op2::elementOfEntry(const nastran::dataBase& db, int elemId) {
    const element* e = dynamic_cast<const element*>(db.getElement(elemId));
    if (e == nullptr) {
        dravik::out() << "No Element with ID = " << elemId << " found in the DataBase." << std::endl;
        db.writeSummary(dravik::out());
    }
    return e;
}

namespace {

using op2::tableContent;
using op2::tableKind;

// The kind of the tables of each content code that a reader serves.
const struct {
    int code;
    tableKind kind;
} kindOfContent[] = {
    {tableContent::displacements, tableKind::OUG},
    {tableContent::eigenvectors, tableKind::OUG},
    {tableContent::velocities, tableKind::OUG},
    {tableContent::accelerations, tableKind::OUG},
    {tableContent::solutionSetEigenvectors, tableKind::OUG},
    {tableContent::solutionSetDisplacements, tableKind::OUG},
    {tableContent::solutionSetVelocities, tableKind::OUG},
    {tableContent::solutionSetAccelerations, tableKind::OUG},
    {tableContent::appliedLoads, tableKind::OPG},
    {tableContent::spcForces, tableKind::OQG},
    {tableContent::mpcForces, tableKind::OQG},
    {tableContent::elementForces, tableKind::OEF},
    {tableContent::compositeFailures, tableKind::OEF},
    {tableContent::stresses, tableKind::OES},
    {tableContent::gridPointStresses, tableKind::OES},
    {tableContent::gridPointStrains, tableKind::OES},
    {tableContent::gridPointForces, tableKind::OGF},
    {tableContent::strainEnergies, tableKind::OEE},
    {tableContent::kineticEnergies, tableKind::OEE},
    {tableContent::energyLosses, tableKind::OEE},
};

tableKind kindOf(int code) {
    for (const auto& c : kindOfContent)
        if (c.code == code) return c.kind;
    return tableKind::none;
}

bool realLayout(const op2::tableHeader& h) {
    namespace layout = op2::layout;
    const auto words = [&h](std::size_t bytes) { return h.numwde == static_cast<int>(bytes / 4); };
    switch (kindOf(h.tableCode)) {
    case tableKind::OUG:
    case tableKind::OPG:
    case tableKind::OQG:
        return words(sizeof(layout::pointValues));
    case tableKind::OGF:
        return words(sizeof(layout::gridPointForce));
    case tableKind::OEE:
        return words(sizeof(layout::elementEnergy));
    case tableKind::OEF:
        return h.thermal == 0 && op2::accept_OEF(h, "").accepted();
    case tableKind::OES:
        return op2::accept_OES(h, "").accepted();
    default:
        return false;
    }
}

// The reader of each table kind, and the planner of its entries (null: the
// results grow as their entries come).
struct tableReader {
    tableKind kind;
    void (*read)(op2::readContext&, dataBase&, std::string&, int, std::vector<int>&, int,
                 op2::dataRecord&);
    op2::tablePlanner plan;
};

const tableReader readers[] = {
    {tableKind::OUG, op2::scanOp2_finalize_OUG, op2::planOp2_OUG},
    {tableKind::OPG, op2::scanOp2_finalize_OPG, op2::planOp2_OPG},
    {tableKind::OQG, op2::scanOp2_finalize_OQG, op2::planOp2_OQG},
    {tableKind::OEF, op2::scanOp2_finalize_OEF, op2::planOp2_OEF},
    {tableKind::OES, op2::scanOp2_finalize_OES, op2::planOp2_OES},
    {tableKind::OGF, op2::scanOp2_finalize_OGF, nullptr},
    {tableKind::OEE, op2::scanOp2_finalize_OEE, op2::planOp2_OEE},
};

// Null for none.
const tableReader* readerOf(tableKind kind) {
    for (const tableReader& r : readers)
        if (r.kind == kind) return &r;
    return nullptr;
}

// The words of a header record that the decoding reads: its label ends at
// word 146.
const std::size_t headerWords = 146;

} // namespace

op2::tableKind op2::getTableKind(std::vector<int>& header) {
    try {
        const int code = header.at(1) % 1000;
        const tableKind kind = kindOf(code);
        if (kind == tableKind::none) dravik::out() << "headerBlock.at(1)%1000 = " << code << std::endl;
        return kind;
    }
    DRAVIK_TRACE("op2::getFinalizeId")
}

void op2::scanOp2Record(readContext& ctx, dataBase& db, std::string& blockName,
                        int headerLength, std::vector<int>& header, int dataLength,
                        dataRecord& data) {
    try {
        // A header too short for a word that its reader takes fails there,
        // with the out-of-range error of the word's look-up; a table that no
        // reader serves needs only its code word.
        const tableReader* r = readerOf(getTableKind(header));
        if (r != nullptr)
            r->read(ctx, db, blockName, headerLength, header, dataLength, data);
        else
            dravik::out() << "      Invalid value for header " << blockName << " (" << header.at(1) % 1000
                          << ")" << std::endl;
    }
    DRAVIK_TRACE("op2::scanOp2Record")
}

void op2::planOp2Record(readContext& ctx, planState& state, const common::dataBase& db,
                        const std::string& blockName, const std::vector<int>& header,
                        int dataLength, const dataRecord& data) {
    // A header shorter than the words that the decoding takes (the reading
    // then fails on it), or a table of no reader, is counted by nothing and
    // decoded by nothing.
    if (header.size() < headerWords) return;
    const tableReader* r = readerOf(kindOf(header[1] % 1000));
    if (r == nullptr) return;
    tableHeader h;
    if (describeHeader(header, ctx.swap, state.transientSteps, state.nonlinearSteps, h) !=
        headerVerdict::read)
        return;
    claimSubCaseNames(ctx.subCaseOfNames, db, h, nullptr);
    if (r->plan == nullptr) return;
    std::size_t words = dataLength > 0 ? static_cast<std::size_t>(dataLength) : 0;
    if (words > data.size()) words = data.size();
    entryPlan plan(ctx.plannedEntries, h);
    r->plan(h, blockName, words, plan);
}

} // namespace nastran
} // namespace dravik
