#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/util/op2Entries.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

namespace {

// The EPT records: their codes, the kind of their properties, the order of
// their ids and the forms of their entries (op2Entries), with the versions
// that real files show writing each (releases and writers); none for the kinds whose entries are
// told apart by their own words (variableEntries). The damper records carry
// each other's code as their second word, and the record of the PCOMPGs has
// a number of its own. PBUSH entries hold one GE (18 words) or six (23);
// PBUSHT entries one table of GE (20) or six (25); PTUBE entries hold no OD2
// (words PID MID OD T NSM). The ids ascend in every record of more than one
// entry of the fixtures and the corpus; a kind none of whose records there
// holds two entries has notShown.
const op2Entries::kindRow* recordRow(const int* h) {
    using namespace op2Entries::tableWords;
    using p = elemprop::propType;
    static constexpr op2Entries::kindRow rows[] = {
        {202, 2, 45, p::PDAMP, sorted, {form("IR", 2)}},
        {402, 4, 44, p::PMASS, sorted, {form("IR", 2)}},
        {1202, 12, 33, p::PDAMPT, notShown, {form("IG", 2)}},
        {8702, 87, 412, p::PDAMP5, notShown, {form("IGR", 3)}},
        {1802, 18, 31, p::PVISC, sorted, {form("IRR", 3)}},
        {302, 3, 46, p::PELAS, sorted, {form("IRRR", 4)}},
        {1302, 13, 34, p::PELAST, notShown, {form("IGGG", 4)}},
        {1602, 16, 30, p::PTUBE, sorted, {form("IGRRR", 5)}},
        {902, 9, 29, p::PROD, sorted, {form("IGR4", 6)}},
        {1002, 10, 42, p::PSHEAR, notShown, {form("IGR4", 6)}},
        {2402, 24, 281, p::PSOLID, sorted, {form("IGCFFFX", 7)}},
        {4706, 47, 376, p::PLSOLID, sorted, {form("IGX5", 7)}},
        {2102, 21, 121, p::PGAP, notShown, {form("IR10", 11)}},
        {2302, 23, 283, p::PSHELL, sorted, {form("IGRCRCRRRRC", 11)}},
        {4606, 46, 375, p::PLPLANE, sorted, {form("IGCX8", 11)}},
        // 18: cbush.op2 (NX10.1) to nx_sine.op2 (NX2022.1), cbus129.op2
        // (XXXXXXXX); 23: pn_mwe_s-sol_111.op2 (NX2022.1).
        {1402, 14, 37, p::PBUSH, sorted,
         {form("IR17", 18, nx("10.1"), nx("2022.1"), tapeHeader("XXXXXXXX")),
          form("IR22", 23, nx("2022.1"))}},
        {52, 20, 181, p::PBAR, sorted, {form("IGR5XR11", 19)}},
        // 20: sdbush10.op2 (XXXXXXXX); no file holds the 25-word form.
        {702, 7, 38, p::PBUSHT, notShown,
         {form("IG19", 20, tapeHeader("XXXXXXXX")), form("IG24", 25)}},
        {13501, 135, 510, p::PFAST, notShown, {form("IX24", 25)}},
        {2502, 25, 248, p::PBEND, sorted, {form("IGX24", 26)}},
        {3101, 31, 219, p::PBUSH1D, notShown, {form("IX37", 38)}},
        {5402, 54, 262, p::PBEAM, sorted, {form("IGX195", 197)}},
        {2706, 27, 287, p::PCOMP, sorted, {}},
        {15006, 150, 604, p::PCOMPG, notShown, {}},
        {9102, 91, 52, p::PBARL, sorted, {}},
        {9202, 92, 53, p::PBEAML, sorted, {}},
    };
    return op2Entries::rowOf(rows, h[0], h[1], h[2]);
}

// The words of an entry that hold text (four characters each): PSOLID FCTN,
// PBARL and PBEAML GROUP and TYPE.
std::pair<unsigned, unsigned> textWords(int kind) {
    using p = elemprop::propType;
    switch (kind) {
    case p::PSOLID: return {6, 1};
    case p::PBARL: case p::PBEAML: return {2, 4};
    default: return {0, 0};
    }
}

// The stream hands words of a file of the other byte order reversed to the
// host's order: numbers come right, the characters of text words backwards.
// They are put back in file order, the order the bulk data reader packs them.
void textToFileOrder(int kind, int* words, unsigned nbrWords, bool swapped) {
    if (!swapped) return;
    const std::pair<unsigned, unsigned> t = textWords(kind);
    for (unsigned i = t.first; i < t.first + t.second && i < nbrWords; ++i)
        dravik::util::swapEndiannes4(words + i);
}

// The word the solver writes for a real field left blank whose value it
// derives (a real of about 1.7e-18): PSHELL Z1 and Z2, PCOMP and PCOMPG Z0.
// They are stored as the bulk reader stores such a blank field: fibres at
// -T/2 and T/2, a laminate's reference plane at mid-thickness.
const int blankFieldWord = 0x22002739;

void shellFibresOfBlankFields(int* w) {
    const float t = cardWords::realOf(w[2]);
    // Other versions write both fibres 0 for blank fields: two fibres at
    // the reference plane are no fibre distances of a shell of thickness.
    const bool bothZero = cardWords::realOf(w[8]) == 0.0f && cardWords::realOf(w[9]) == 0.0f;
    if (w[8] == blankFieldWord || bothZero) w[8] = cardWords::realBits(-0.5f * t);
    if (w[9] == blankFieldWord || bothZero) w[9] = cardWords::realBits(0.5f * t);
}

// The Z0 of a stored composite (8 words, then 5 a ply, the thickness in the
// third word of each) whose Z0 word is the blank field's: -half the total
// thickness of its plies.
void compositeZ0OfBlankField(int* w, unsigned plies) {
    if (w[2] != blankFieldWord) return;
    double total = 0.0;
    for (unsigned i = 0; i < plies; ++i) total += cardWords::realOf(w[10 + 5 * i]);
    w[2] = cardWords::realBits(static_cast<float>(-0.5 * total));
}

typedef std::vector<std::pair<unsigned, unsigned>> entryBounds;

// The entries of a record of a kind whose entries vary in size, as (first
// word, size), told by their count words and end marks alone: PCOMP (8
// words, then 4 a ply: MID T THETA SOUT, as many plies as word 1 says),
// PCOMPG (8, then 5 a ply: GPLYID MID T THETA SOUT, closed by five -1),
// PBARL and PBEAML (PID MID GROUP TYPE, then reals to the first -1 from word
// 6 on). False when the words are not whole entries.
bool variableEntries(int kind, const int* w, unsigned len, entryBounds& entries) {
    using p = elemprop::propType;
    const auto ends = [](const int* q) {
        return std::all_of(q, q + 5, [](int x) { return x == -1; });
    };
    for (unsigned at = 3; at < len;) {
        unsigned long long size = 0;
        if (kind == p::PCOMP) {
            if (at + 8 > len || w[at + 1] == 0) return false;
            const unsigned long long n = static_cast<unsigned long long>(std::llabs(w[at + 1]));
            size = 8 + 4 * n;
            if (at + size > len) return false;
        } else if (kind == p::PCOMPG) {
            if (at + 8 > len) return false;
            unsigned q = at + 8;
            while (q + 5 <= len && !ends(w + q)) q += 5;
            if (q + 5 > len) return false;
            size = q + 5 - at;
        } else {
            if (at + 6 > len) return false;
            unsigned q = at + 6;
            while (q < len && w[q] != -1) ++q;
            if (q >= len) return false;
            size = q - at + 1;
        }
        entries.emplace_back(at, static_cast<unsigned>(size));
        at += static_cast<unsigned>(size);
    }
    return true;
}

// The entries of a record of a fixed-size kind: those of the form of the
// row that the record decides. The form's index, as formOf gives it.
int fixedEntries(const op2Entries::kindRow& row, const int* w, unsigned len,
                 const op2Entries::fileVersion& version, entryBounds& entries) {
    const int form =
        op2Entries::formOf(row, w, len, version, elemprop::propType::getNameFromId(row.kind));
    if (form < 0) return form;
    const unsigned size = row.forms[form].words();
    for (unsigned at = 3; at < len; at += size) entries.emplace_back(at, size);
    return form;
}

// The plies a PCOMP entry src gives: the number given, twice that for one
// half of a symmetric laminate (word 1 negative).
unsigned pcompPlies(const int* src) {
    const unsigned n = static_cast<unsigned>(std::llabs(src[1]));
    return src[1] < 0 ? 2 * n : n;
}

// The stored PCOMP of an entry src, into words (8 + 5 pcompPlies(src)): 5
// words a ply, the first the global ply id (-1, none), the stored plies of a
// symmetric laminate the given half followed by its mirror image.
void widenPcomp(const int* src, int* words) {
    const unsigned n = static_cast<unsigned>(std::llabs(src[1]));
    const unsigned total = pcompPlies(src);
    std::copy(src, src + 8, words);
    words[1] = src[1] < 0 ? -static_cast<int>(total) : static_cast<int>(n);
    for (unsigned i = 0; i < n; ++i) {
        int* s = words + 8 + 5 * i;
        s[0] = -1;
        std::copy(src + 8 + 4 * i, src + 12 + 4 * i, s + 1);
        if (src[1] < 0) std::copy(s, s + 5, words + 8 + 5 * (total - 1 - i));
    }
    compositeZ0OfBlankField(words, total);
}

} // namespace

void elemprop::scanOp2Record(propertyMap& props, const std::string&, int nbrWords,
                             const std::vector<int>& w, bool swapped,
                             const op2Entries::fileVersion& version) {
    try {
        // Never read beyond the words held, whatever count is given.
        const unsigned len =
            static_cast<unsigned>(std::max(0, std::min<int>(nbrWords, static_cast<int>(w.size()))));
        if (len < 3) return;
        const int h[3] = {w[0], w[1], w[2]};
        const op2Entries::kindRow* row = recordRow(h);
        const int kind = row != nullptr ? row->kind : h[1];
        if (!propType::isEnabled(kind)) {
            const std::string name = propType::getNameFromId(kind);
            op2Entries::recordLine(op2Entries::skipping(name.empty() ? "elemprop IFP" : name), h,
                                   nbrWords);
            return;
        }
        if (len == 3) return;

        // The entries, as (first word, size), all found before anything is
        // stored: a record that is not whole entries of a layout of its kind
        // (one of a form the reader does not know) is skipped whole.
        if (row == nullptr) {
            op2Entries::recordLine(op2Entries::skipping("IFP"), h, nbrWords);
            return;
        }
        entryBounds entries;
        bool whole = true;
        if (row->nbrForms() == 0) {
            whole = variableEntries(kind, w.data(), len, entries);
        } else {
            const int form = fixedEntries(*row, w.data(), len, version, entries);
            if (form == op2Entries::passedOver) return;
            whole = form >= 0;
        }
        if (!whole) {
            const std::string name = propType::getNameFromId(kind);
            op2Entries::recordLine(
                op2Entries::skipping((name.empty() ? std::string("elemprop") : name) +
                                     " (entries of unknown size)"),
                h, nbrWords);
            return;
        }

        elemprop e;
        e.type = kind;
        for (const auto& entry : entries) {
            const int* src = w.data() + entry.first;
            e.id = src[0];
            if (kind == propType::PCOMP) {
                e.setNbrWords(8 + 5 * pcompPlies(src));
                widenPcomp(src, e.words);
            } else if (kind == propType::PCOMPG) {
                const unsigned n = (entry.second - 13) / 5;
                e.setNbrWords(8 + 5 * n);
                std::copy(src, src + 8 + 5 * n, e.words);
                e.words[1] = static_cast<int>(n);
                compositeZ0OfBlankField(e.words, n);
            } else if (kind == propType::PTUBE) {
                e.setNbrWords(6);
                std::copy(src, src + 5, e.words);
                e.words[5] = src[2];
            } else {
                e.setNbrWords(entry.second);
                std::copy(src, src + entry.second, e.words);
                textToFileOrder(kind, e.words, entry.second, swapped);
            }
            if (kind == propType::PSHELL) {
                if (props.count(e.id)) continue;
                shellFibresOfBlankFields(e.words);
            }
            // The solver writes a PCOMPG in the PCOMP record too, without
            // its global ply ids: that copy never takes the PCOMPG's place.
            if (kind == propType::PCOMP) {
                const auto held = props.find(e.id);
                if (held != props.end() && held->second.type == propType::PCOMPG) continue;
            }
            store(props, e);
        }
    }
    DRAVIK_TRACE("elemprop::scanOp2Record")
}

op2Entries::recordForms elemprop::op2RecordForms(const int* w, unsigned len) {
    return op2Entries::formsOfRecord(recordRow, w, len);
}

} // namespace nastran
} // namespace dravik

namespace dravik {
namespace nastran {

namespace {

// The table of the calls without one: each thread has its own.
std::vector<int>& threadPcomptsTable() {
    thread_local threadOwned<std::vector<int>> tableSlot;
    std::vector<int>& table = tableSlot.get();
    return table;
}

} // namespace

void elemprop::resetPcompts() { threadPcomptsTable().clear(); }

void elemprop::scanOp2Pcompts(propertyMap& props, const std::string& blockName, int nbrWords,
                              const std::vector<int>& words) {
    scanOp2Pcompts(props, blockName, nbrWords, words, threadPcomptsTable());
}

void elemprop::scanOp2Pcompts(propertyMap& props, const std::string&, int nbrWords,
                              const std::vector<int>& words, std::vector<int>& table) {
    try {
        if (!propType::isEnabled(propType::PCOMPG)) {
            dravik::out() << "      Skipping PCOMPTS" << std::endl;
            return;
        }
        const std::size_t len = static_cast<std::size_t>(
            std::max(0, std::min<int>(nbrWords, static_cast<int>(words.size()))));
        if (len == 0) return;
        if (table.empty()) {
            table.assign(words.begin(), words.begin() + static_cast<long>(len));
            return;
        }
        const std::vector<int> tab = table;
        table.clear();

        struct change {
            elemprop* p;
            std::vector<int> ids;
        };
        std::vector<change> changes;
        bool ok = false;
        for (const std::size_t entry : {std::size_t(4), std::size_t(3)}) {
            if (ok || tab.size() % entry != 0) continue;
            long long total = 0;
            bool shape = true;
            for (std::size_t t = 0; t < tab.size(); t += entry) {
                if (tab[t + 1] <= 0 || tab[t + 2] < 0) shape = false;
                total += tab[t + 1];
            }
            if (!shape || total <= 0) continue;
            for (const long long stride : {1LL, 32LL}) {
                if (ok || static_cast<long long>(len) != stride * total) continue;
                changes.clear();
                bool good = true;
                for (std::size_t t = 0; t < tab.size() && good; t += entry) {
                    const int pid = tab[t], n = tab[t + 1], pos = tab[t + 2];
                    auto it = props.find(pid);
                    if (it == props.end() || it->second.type != propType::PCOMP ||
                        pos + n > total) {
                        good = false;
                        break;
                    }
                    elemprop& p = it->second;
                    const long long stored = std::llabs(p.words[1]);
                    if (stored != n || p.nbrWords != 8 + 5 * static_cast<unsigned>(n)) {
                        good = false;
                        break;
                    }
                    change ch{&p, {}};
                    for (int j = 0; j < n; ++j)
                        ch.ids.push_back(words[static_cast<std::size_t>((pos + j) * stride)]);
                    std::vector<int> sorted = ch.ids;
                    std::sort(sorted.begin(), sorted.end());
                    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) good = false;
                    changes.push_back(ch);
                }
                ok = good;
            }
        }
        if (!ok) {
            dravik::out() << "      Skipping PCOMPTS records of unexpected shape or naming no PCOMP"
                          << std::endl;
            return;
        }
        for (const change& ch : changes) {
            ch.p->type = propType::PCOMPG;
            for (std::size_t j = 0; j < ch.ids.size(); ++j) ch.p->words[8 + 5 * j] = ch.ids[j];
        }
    }
    DRAVIK_TRACE("elemprop::scanOp2Pcompts")
}

} // namespace nastran
} // namespace dravik
