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

// The GEOM2 records: their codes, the kind their elements are stored as,
// the order of their ids and the forms of their entries (op2Entries), with
// the versions that real files show writing each. CQUAD8 and CTRIA6 entries
// end with TFLAG in the NX versions (17 and 14 words), before it in the
// others (16 and 13). The records of other numbers that some versions write
// for elements of these cards hold the card's own layout: the fluid CHEXA,
// CPENTA and CTETRA, the CQUAD4 and CQUADR of the nonlinear solutions (the
// record does not tell the two apart), the CTRIA6 and CQUAD8 of newer
// versions, and the solids and CQUAD of the hyperelastic properties. A
// record of another card may share the second word of a kind (the Q4AERO
// record (3002,46,0) shares CBEND's). The ids ascend in every record of
// more than one entry of the fixtures and the corpus; a kind none of whose
// records there holds two entries has notShown.
const op2Entries::kindRow* recordRow(int w0, int w1, int w2) {
    using namespace op2Entries::tableWords;
    using k = element::elemType;
    static constexpr op2Entries::kindRow rows[] = {
        {201, 2, 69, k::CDAMP1, sorted, {form("IIGGFF", 6)}},
        {301, 3, 70, k::CDAMP2, notShown, {form("IRGGFF", 6)}},
        {401, 4, 71, k::CDAMP3, notShown, {form("IIGG", 4)}},
        {501, 5, 72, k::CDAMP4, notShown, {form("IRGG", 4)}},
        {10608, 106, 404, k::CDAMP5, notShown, {form("IIGG", 4)}},
        {601, 6, 73, k::CELAS1, sorted, {form("IIGGFF", 6)}},
        {701, 7, 74, k::CELAS2, sorted, {form("IRGGFFRR", 8)}},
        {801, 8, 75, k::CELAS3, notShown, {form("IIGG", 4)}},
        {901, 9, 76, k::CELAS4, notShown, {form("IRGG", 4)}},
        {1001, 10, 65, k::CMASS1, sorted, {form("IIGGFF", 6)}},
        {1101, 11, 66, k::CMASS2, sorted, {form("IRGGFF", 6)}},
        {1201, 12, 67, k::CMASS3, notShown, {form("IIGG", 4)}},
        {1301, 13, 68, k::CMASS4, notShown, {form("IRGG", 4)}},
        {1401, 14, 63, k::CONM1, sorted, {form("IGCR21", 24)}},
        {1501, 15, 64, k::CONM2, sorted, {form("IGCR10", 13)}},
        {1601, 16, 47, k::CONROD, sorted, {form("IGGIR4", 8)}},
        {1908, 19, 104, k::CGAP, sorted, {form("IIGGVRRFC", 9)}},
        {2408, 24, 180, k::CBAR, sorted, {form("IIGGVRRFGGR6", 16)}},
        {2608, 26, 60, k::CBUSH, sorted, {form("IIGGVRRFCRCR3", 14)}},
        {3001, 30, 48, k::CROD, sorted, {form("IIGG", 4)}},
        {3101, 31, 61, k::CSHEAR, sorted, {form("IIG4", 6)}},
        {3701, 37, 49, k::CTUBE, sorted, {form("IIGG", 4)}},
        {3901, 39, 50, k::CVISC, sorted, {form("IIGG", 4)}},
        {4108, 41, 280, k::CPENTA, sorted, {form("IIG15", 17)}},
        {4601, 46, 298, k::CBEND, sorted, {form("IIGGVRRFX5", 13)}},
        // NX: static_elements.op2 (NX10.1) to cqra00366.op2 (NX2019.2);
        // XXXXXXXX: randvar2.op2, freq_random_elements.op2.
        {4701, 47, 326, k::CQUAD8, sorted,
         {form("IIG8R4MRF", 17, nx("10.1"), nx("2019.2")),
          form("IIG8R4MR", 16, tapeHeader("XXXXXXXX"))}},
        // NX: static_elements.op2 (NX10.1) to cqra00366.op2 (NX2019.2);
        // XXXXXXXX: dofm12.op2, randvar2.op2; no tape header: coord_sys_new.op2.
        {4801, 48, 327, k::CTRIA6, sorted,
         {form("IIG6MRR3F", 14, nx("10.1"), nx("2019.2")),
          form("IIG6MRR3", 13, tapeHeader("XXXXXXXX"), noTapeHeader())}},
        {5551, 49, 105, k::SPOINT, sorted, {form("I", 1)}},
        {2958, 51, 177, k::CQUAD4, sorted, {form("IIG4MRXFR4", 14)}},
        {5201, 52, 11, k::PLOTEL, sorted, {form("IGG", 3)}},
        {5408, 54, 261, k::CBEAM, sorted, {form("IIG4VRRFGGR6", 18)}},
        {5508, 55, 217, k::CTETRA, sorted, {form("IIG10", 12)}},
        {5608, 56, 218, k::CBUSH1D, sorted, {form("IIGGCX3", 8)}},
        {5959, 59, 282, k::CTRIA3, sorted, {form("IIG3MRXXFR3", 13)}},
        {7308, 73, 253, k::CHEXA, sorted, {form("IIG20", 22)}},
        {8009, 80, 367, k::CQUADR, sorted, {form("IIG4MRXFR4", 14)}},
        {9108, 91, 507, k::CQUAD, notShown, {form("IIG9", 11)}},
        {9200, 92, 385, k::CTRIAR, sorted, {form("IIG3MRXXFR3", 13)}},
        {9301, 93, 607, k::CFASTP, notShown, {form("IIX80", 82)}},
        {9801, 98, 506, k::CFAST, notShown, {form("IIX26", 28)}},
        // The records of other numbers that hold the card's own layout.
        {7409, 74, 9991, k::CHEXA, sorted, {form("IIG20", 22)}},
        {7509, 75, 9992, k::CPENTA, notShown, {form("IIG15", 17)}},
        {7609, 76, 9993, k::CTETRA, sorted, {form("IIG10", 12)}},
        {15401, 154, 9954, k::CQUAD4, sorted, {form("IIG4MRXFR4", 14)}},
        // NX: cqrcc128a.op2 (NX2019.2), for both.
        {15801, 158, 9955, k::CTRIA6, notShown,
         {form("IIG6MRR3F", 14, nx("2019.2")), form("IIG6MRR3", 13)}},
        {15901, 159, 9956, k::CQUAD8, sorted,
         {form("IIG8R4MRF", 17, nx("2019.2")), form("IIG8R4MR", 16)}},
        {14000, 140, 9990, k::CHEXA, sorted, {form("IIG20", 22)}},
        {16300, 163, 9989, k::CHEXA, sorted, {form("IIG20", 22)}},
        {16000, 160, 9988, k::CPENTA, sorted, {form("IIG15", 17)}},
        {16500, 165, 9987, k::CPENTA, sorted, {form("IIG15", 17)}},
        {16100, 161, 9986, k::CTETRA, sorted, {form("IIG10", 12)}},
        {16600, 166, 9985, k::CTETRA, sorted, {form("IIG10", 12)}},
        {13900, 139, 9984, k::CQUAD, sorted, {form("IIG9", 11)}},
        {16400, 164, 9983, k::CQUAD, sorted, {form("IIG9", 11)}},
        {17000, 170, 9980, k::CQUAD, sorted, {form("IIG9", 11)}},
    };
    return op2Entries::rowOf(rows, w0, w1, w2);
}

} // namespace

// The form of the entries follows from the record's codes, the entry sizes
// that divide its words, the ids of the entries and the version the file
// names: PARAM POST does not tell the version of the file (files written
// with -1 hold the 16-word CQUAD8 entries too).
void element::scanOp2Record(dataBase& db, std::string /*tableName*/, int recordLength,
                            std::vector<int>& record, int /*postParam*/,
                            const op2Entries::fileVersion& version) {
    try {
        // A length that the record does not hold, or one without its
        // header, would read past the words.
        if (recordLength < 3 || static_cast<std::size_t>(recordLength) > record.size()) {
            dravik::out() << "record length " << recordLength << " for " << record.size() << " words."
                          << std::endl;
            DRAVIK_RAISE("element::scanOp2Record", "invalid record length.");
        }
        element e;
        dataBase::elementMap& elements = db.getElements();
        const int h[3] = {util::convertWordToInt(&record[0]), util::convertWordToInt(&record[1]),
                          util::convertWordToInt(&record[2])};
        const op2Entries::kindRow* row = recordRow(h[0], h[1], h[2]);
        const int kind = row != nullptr ? row->kind : h[1];
        if (!elemType::isEnabled(kind)) {
            op2Entries::recordLine(op2Entries::skipping("element IFP"), h, recordLength);
            return;
        }
        if (row == nullptr) {
            op2Entries::recordLine("         Skipping IFP ", h, recordLength);
            return;
        }
        if (recordLength == 3) return;
        const int form = op2Entries::formOf(*row, record.data(), static_cast<unsigned>(recordLength),
                                            version, elemType::getNameFromId(kind));
        if (form == op2Entries::passedOver) return;
        if (form < 0) {
            op2Entries::recordLine(
                op2Entries::skipping("Problematic " + elemType::getNameFromId(kind) + " IFP"), h,
                recordLength);
            return;
        }
        e.type = kind;
        // E words an entry of the record, S words kept by the element: the
        // words that a shorter form lacks (TFLAG) are 0.
        const fastenerEntry* fastener = kind == elemType::CFASTP  ? &cfastpEntry
                                        : kind == elemType::CFAST ? &cfastEntry
                                                                  : nullptr;
        const int E = static_cast<int>(row->forms[form].words());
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
            op2Entries::recordLine("         Problematic IFP ", h, recordLength);
            DRAVIK_RAISE("element::scanOp2Record", "rethrowing");
        }
    }
    DRAVIK_TRACE("element::scanOp2Record")
}

op2Entries::recordForms element::op2RecordForms(const int* w, unsigned len) {
    return op2Entries::formsOfRecord([](const int* h) { return recordRow(h[0], h[1], h[2]); }, w, len);
}

} // namespace nastran
} // namespace dravik
