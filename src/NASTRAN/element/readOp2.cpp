#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/op2/op2Stream.hpp"

namespace dravik {
namespace nastran {

namespace {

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

void element::scanOp2Record(dataBase& db, std::string tableName, int recordLength,
                            std::vector<int>& record) {
    scanOp2Record(db, tableName, recordLength, record, op2::getPostParam());
}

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
        int E, S;
        if (w1 == 47 && postParam == -2) {
            E = 16;
            S = 17;
        } else if (w1 == 98) {
            E = 28;
            S = 11;
        } else if (w1 == 93) {
            E = 82;
            S = 11;
        } else {
            E = S = getNbrWordsFromTypeId(w1);
        }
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
                switch (w1) {
                case 93:
                case 98:
                    w[0] = r[0];
                    w[1] = r[1];
                    w[2] = w1 == 93 ? 1 : 2;
                    w[3] = 0;
                    w[4] = 0;
                    w[5] = r[2];
                    w[6] = r[4];
                    w[7] = r[5];
                    if (w1 == 93) {
                        w[8] = r[42];
                        w[9] = r[43];
                        w[10] = r[44];
                    } else if (r[3] == 9 || r[3] == 10) {
                        w[8] = r[16];
                        w[9] = r[17];
                        w[10] = r[18];
                    } else {
                        w[8] = w[9] = w[10] = 0;
                    }
                    break;
                default:
                    for (int i = 0; i < E; ++i) w[i] = util::convertWordToInt(r + i);
                    if (S > E) w[16] = 0;
                    break;
                }
                float unused;
                switch (w1) {
                case 51: case 59: case 80: case 92:
                    // The material direction flag is no word of the record.
                    w[8] = get2DMatDirectType(e.get2DpresumedMCID(), unused);
                    break;
                case 24:
                    w[7] = barFlag(w[7]);
                    break;
                case 54:
                    w[9] = barFlag(w[9]);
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
