#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/element/elemType.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

// The words an element keeps of its GEOM2 entry, where they differ from the
// entry or are computed (positions from 0, as the card reader fills them).
namespace kept {
// CQUAD4, CTRIA3, CQUADR, CTRIAR: the material direction flag, 1 MCID or 2
// THETA, which the entry does not carry.
constexpr int shellMatDirection = 8;
// The orientation flags of CBAR and CBEAM.
constexpr int barOrientation = 7;
constexpr int beamOrientation = 9;
// CFAST and CFASTP: EID, PID, TYPE, IDA, IDB, GS, GA, GB, XS, YS, ZS.
enum fastener : int { eid, pid, type, ida, idb, gs, ga, gb, xs, fastenerWords = xs + 3 };
} // namespace kept

// A fastener entry of a GEOM2 record: the TYPE word kept (1 PROP, 2 ELEM),
// and the positions of the words kept. A CFAST entry holds the
// location XS-ZS only when its form word is one of two values; a CFASTP entry
// always holds it.
struct fastenerEntry {
    int type;
    int eid, pid, gs, form, ga, gb, location;
    bool holdsLocation(const int* r) const {
        return form < 0 || r[form] == 9 || r[form] == 10;
    }
};
constexpr fastenerEntry cfastpEntry{1, 0, 1, 2, -1, 4, 5, 42};
constexpr fastenerEntry cfastEntry{2, 0, 1, 2, 3, 4, 5, 16};

// The kept words of a fastener entry r into w.
void keepFastener(const fastenerEntry& f, const int* r, int* w) {
    w[kept::eid] = r[f.eid];
    w[kept::pid] = r[f.pid];
    w[kept::type] = f.type;
    w[kept::ida] = 0;
    w[kept::idb] = 0;
    w[kept::gs] = r[f.gs];
    w[kept::ga] = r[f.ga];
    w[kept::gb] = r[f.gb];
    const bool located = f.holdsLocation(r);
    for (int i = 0; i < 3; ++i) w[kept::xs + i] = located ? r[f.location + i] : 0;
}

// The orientation word of a bar or beam as the OP2 record codes it: the low
// two bits give the form (2 node G0, 1 vector in GA's displacement system,
// 0 vector in basic), the bit 64 a vector in basic ("B" offsets).
inline int barFlag(int fe) {
    const int f = fe & 3;
    if (f == 2) return 2;
    if ((fe & 64) != 0 || f == 0) return 0;
    return 1;
}

void writeHeader(const char* text, int w0, int w1, int w2, int length) {
    std::cout << text << w0 << "," << w1 << "," << w2 << ")" << " of length " << length
              << std::endl;
}

// The GEOM2 records of a kind: the kind its elements are stored as, and the
// layouts of its entries (op2Entries) with the versions that write them;
// null for a record of no kind. CQUAD8 and CTRIA6 entries end with TFLAG in
// the NX versions (17 and 14 words), before it in the others (16 and 13).
// The records of other numbers that some versions write for elements of
// these cards hold the card's own layout: the fluid CHEXA, CPENTA and
// CTETRA, the CQUAD4 and CQUADR of the nonlinear solutions (the record does
// not tell the two apart), the CTRIA6 and CQUAD8 of newer versions, and the
// solids and CQUAD of the hyperelastic properties.
const op2Entries::kindLayouts* recordKind(int w0, int w1, int w2) {
    using op2Entries::layouts;
    using op2Entries::nxReleases;
    using op2Entries::otherWriters;
    using k = element::elemType;
    static const std::vector<op2Entries::kindLayouts> kinds = {
        {k::CDAMP1, layouts({"IIGGFF"})},     {k::CDAMP2, layouts({"IRGGFF"})},
        {k::CDAMP3, layouts({"IIGG"})},       {k::CDAMP4, layouts({"IRGG"})},
        {k::CELAS1, layouts({"IIGGFF"})},     {k::CELAS2, layouts({"IRGGFFRR"})},
        {k::CELAS3, layouts({"IIGG"})},       {k::CELAS4, layouts({"IRGG"})},
        {k::CMASS1, layouts({"IIGGFF"})},     {k::CMASS2, layouts({"IRGGFF"})},
        {k::CMASS3, layouts({"IIGG"})},       {k::CMASS4, layouts({"IRGG"})},
        {k::CONM1, layouts({"IGCR21"})},      {k::CONM2, layouts({"IGCR10"})},
        {k::CONROD, layouts({"IGGIR4"})},     {k::CGAP, layouts({"IIGGVRRFC"})},
        {k::CBAR, layouts({"IIGGVRRFGGR6"})}, {k::CBUSH, layouts({"IIGGVRRFCRCR3"})},
        {k::CROD, layouts({"IIGG"})},         {k::CSHEAR, layouts({"IIG4"})},
        {k::CTUBE, layouts({"IIGG"})},        {k::CVISC, layouts({"IIGG"})},
        {k::CPENTA, layouts({"IIG15"})},      {k::CBEND, layouts({"IIGGVRRFX5"})},
        {k::CQUAD8, layouts({{"IIG8R4MRF", nxReleases()}, {"IIG8R4MR", otherWriters()}})},
        {k::CTRIA6, layouts({{"IIG6MRR3F", nxReleases()}, {"IIG6MRR3", otherWriters()}})},
        {k::SPOINT, layouts({"I"})},          {k::CQUAD4, layouts({"IIG4MRXFR4"})},
        {k::PLOTEL, layouts({"IGG"})},        {k::CBEAM, layouts({"IIG4VRRFGGR6"})},
        {k::CTETRA, layouts({"IIG10"})},      {k::CBUSH1D, layouts({"IIGGCX3"})},
        {k::CTRIA3, layouts({"IIG3MRXXFR3"})}, {k::CHEXA, layouts({"IIG20"})},
        {k::CQUADR, layouts({"IIG4MRXFR4"})}, {k::CQUAD, layouts({"IIG9"})},
        {k::CTRIAR, layouts({"IIG3MRXXFR3"})}, {k::CFASTP, layouts({"IIX80"})},
        {k::CFAST, layouts({"IIX26"})},       {k::CDAMP5, layouts({"IIGG"})},
    };
    // The record codes of each kind: a record is of a kind when its three
    // code words are those of one of the kind's records (a record of
    // another card may share the second word of an element kind, as the
    // Q4AERO record (3002,46,0) shares CBEND's).
    static const op2Entries::recordCodes records[] = {
        {201, 2, 69, k::CDAMP1},       {301, 3, 70, k::CDAMP2},       {401, 4, 71, k::CDAMP3},
        {501, 5, 72, k::CDAMP4},       {10608, 106, 404, k::CDAMP5},  {601, 6, 73, k::CELAS1},
        {701, 7, 74, k::CELAS2},       {801, 8, 75, k::CELAS3},       {901, 9, 76, k::CELAS4},
        {1001, 10, 65, k::CMASS1},     {1101, 11, 66, k::CMASS2},     {1201, 12, 67, k::CMASS3},
        {1301, 13, 68, k::CMASS4},     {1401, 14, 63, k::CONM1},      {1501, 15, 64, k::CONM2},
        {1601, 16, 47, k::CONROD},     {1908, 19, 104, k::CGAP},      {2408, 24, 180, k::CBAR},
        {2608, 26, 60, k::CBUSH},      {3001, 30, 48, k::CROD},       {3101, 31, 61, k::CSHEAR},
        {3701, 37, 49, k::CTUBE},      {3901, 39, 50, k::CVISC},      {4108, 41, 280, k::CPENTA},
        {4601, 46, 298, k::CBEND},     {4701, 47, 326, k::CQUAD8},    {4801, 48, 327, k::CTRIA6},
        {5551, 49, 105, k::SPOINT},    {2958, 51, 177, k::CQUAD4},    {5201, 52, 11, k::PLOTEL},
        {5408, 54, 261, k::CBEAM},     {5508, 55, 217, k::CTETRA},    {5608, 56, 218, k::CBUSH1D},
        {5959, 59, 282, k::CTRIA3},    {7308, 73, 253, k::CHEXA},     {8009, 80, 367, k::CQUADR},
        {9108, 91, 507, k::CQUAD},     {9200, 92, 385, k::CTRIAR},    {9301, 93, 607, k::CFASTP},
        {9801, 98, 506, k::CFAST},
        // The records of other numbers that hold the card's own layout.
        {7409, 74, 9991, k::CHEXA},    {7509, 75, 9992, k::CPENTA},   {7609, 76, 9993, k::CTETRA},
        {15401, 154, 9954, k::CQUAD4}, {15801, 158, 9955, k::CTRIA6}, {15901, 159, 9956, k::CQUAD8},
        {14000, 140, 9990, k::CHEXA},  {16300, 163, 9989, k::CHEXA},  {16000, 160, 9988, k::CPENTA},
        {16500, 165, 9987, k::CPENTA}, {16100, 161, 9986, k::CTETRA}, {16600, 166, 9985, k::CTETRA},
        {13900, 139, 9984, k::CQUAD},  {16400, 164, 9983, k::CQUAD},  {17000, 170, 9980, k::CQUAD},
    };
    const int kind = op2Entries::kindOfRecord(records, w0, w1, w2);
    return kind < 0 ? nullptr : op2Entries::rowOf(kinds, kind);
}

} // namespace

// The form of the entries follows from the record's codes, the entry sizes
// that divide its words and the version the file names: PARAM POST does not
// tell the version of the file (files written with -1 hold the 16-word
// CQUAD8 entries too).
void element::scanOp2Record(dataBase& db, std::string /*tableName*/, int recordLength,
                            std::vector<int>& record, int /*postParam*/,
                            const op2Entries::fileVersion& version) {
    try {
        // A length that the record does not hold, or one without its
        // header, would read past the words.
        if (recordLength < 3 || static_cast<std::size_t>(recordLength) > record.size()) {
            std::cout << "record length " << recordLength << " for " << record.size()
                      << " words." << std::endl;
            DRAVIK_RAISE("element::scanOp2Record", "invalid record length.");
        }
        element e;
        dataBase::elementMap& elements = db.getElements();
        const int w0 = util::convertWordToInt(&record[0]);
        const int w1 = util::convertWordToInt(&record[1]);
        const int w2 = util::convertWordToInt(&record[2]);
        const op2Entries::kindLayouts* g = recordKind(w0, w1, w2);
        const int kind = g != nullptr ? g->kind : w1;
        if (!elemType::isEnabled(kind)) {
            writeHeader("      Skipping element IFP record(", w0, w1, w2, recordLength);
            return;
        }
        if (g == nullptr) {
            writeHeader("         Skipping IFP record(", w0, w1, w2, recordLength);
            return;
        }
        if (recordLength == 3) return;
        const int form = op2Entries::layoutOf(g->forms, record.data(), 3,
                                              static_cast<unsigned>(recordLength), version);
        if (form < 0) {
            std::cout << "      Skipping Problematic " << elemType::getNameFromId(kind);
            writeHeader(" IFP record(", w0, w1, w2, recordLength);
            return;
        }
        e.type = kind;
        // E words an entry of the record, S words kept by the element: the
        // words that a shorter form lacks (TFLAG) are 0.
        const fastenerEntry* fastener = kind == elemType::CFASTP  ? &cfastpEntry
                                        : kind == elemType::CFAST ? &cfastEntry
                                                                  : nullptr;
        const int E = static_cast<int>(g->forms[static_cast<std::size_t>(form)].size());
        const int S = fastener != nullptr ? static_cast<int>(kept::fastenerWords)
                                          : getNbrWordsFromTypeId(kind);
        try {
            const int n = (recordLength - 3) / E;
            for (int k = 0; k < n; ++k) {
                const int* r = &record[3 + static_cast<std::size_t>(k) * E];
                e.id = util::convertWordToInt(r);
                e.setNbrWords(static_cast<unsigned>(S));
                int* w = e.wordData();
                if (fastener != nullptr) {
                    keepFastener(*fastener, r, w);
                } else {
                    for (int i = 0; i < E; ++i) w[i] = util::convertWordToInt(r + i);
                    for (int i = E; i < S; ++i) w[i] = 0;
                }
                float unused;
                switch (kind) {
                case elemType::CQUAD4: case elemType::CTRIA3: case elemType::CQUADR:
                case elemType::CTRIAR:
                    // The material direction flag is no word of the record.
                    w[kept::shellMatDirection] = get2DMatDirectType(e.get2DpresumedMCID(), unused);
                    break;
                case elemType::CBAR:
                    w[kept::barOrientation] = barFlag(w[kept::barOrientation]);
                    break;
                case elemType::CBEAM:
                    w[kept::beamOrientation] = barFlag(w[kept::beamOrientation]);
                    break;
                default:
                    break;
                }
                elements.insert_or_assign(e.id, e);
            }
        } catch (...) {
            writeHeader("         Problematic IFP record(", w0, w1, w2, recordLength);
            DRAVIK_RAISE("element::scanOp2Record", "rethrowing");
        }
    }
    DRAVIK_TRACE("element::scanOp2Record")
}

} // namespace nastran
} // namespace dravik
