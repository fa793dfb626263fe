#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/element/elemType.hpp"

namespace dravik {
namespace nastran {

namespace {

// The words an element keeps of its GEOM2 entry, where they differ from the
// entry or are computed (positions from 0, as the card reader fills them).
namespace kept {
// CQUAD4, CTRIA3, CQUADR, CTRIAR: the material direction flag, 1 MCID or 2
// THETA, which the entry does not carry.
constexpr int shellMatDirection = 8;
// CQUAD8: the thickness flag, the word that the 16-word entries lack.
constexpr int cquad8Tflag = 16;
// The orientation flags of CBAR and CBEAM.
constexpr int barOrientation = 7;
constexpr int beamOrientation = 9;
// CFAST and CFASTP: EID, PID, TYPE, IDA, IDB, GS, GA, GB, XS, YS, ZS.
enum fastener : int { eid, pid, type, ida, idb, gs, ga, gb, xs, fastenerWords = xs + 3 };
} // namespace kept

// Words of the 16-word CQUAD8 entries (PARAM POST -2), which end before TFLAG.
constexpr int cquad8ShortEntryWords = 16;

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

} // namespace

void element::scanOp2Record(dataBase& db, std::string /*tableName*/, int recordLength,
                            std::vector<int>& record, int postParam) {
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
        if (!elemType::isEnabled(w1)) {
            writeHeader("      Skipping element IFP record(", w0, w1, w2, recordLength);
            return;
        }
        e.type = w1;
        // E words an entry of the record, S words kept by the element.
        const fastenerEntry* fastener = w1 == elemType::CFASTP  ? &cfastpEntry
                                        : w1 == elemType::CFAST ? &cfastEntry
                                                                : nullptr;
        int E = getNbrWordsFromTypeId(w1), S = E;
        if (w1 == elemType::CQUAD8 && postParam == -2)
            E = cquad8ShortEntryWords;
        else if (fastener != nullptr)
            S = kept::fastenerWords;
        if (E <= 0) {
            writeHeader("         Skipping IFP record(", w0, w1, w2, recordLength);
            return;
        }
        if ((recordLength - 3) % E != 0) {
            std::cout << "      Skipping Problematic " << elemType::getNameFromId(w1);
            writeHeader(" IFP record(", w0, w1, w2, recordLength);
            return;
        }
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
                    if (S > E) w[kept::cquad8Tflag] = 0;
                }
                float unused;
                switch (w1) {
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
