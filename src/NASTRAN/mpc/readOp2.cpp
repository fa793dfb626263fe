#include <algorithm>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/util/op2Entries.hpp"

namespace dravik {
namespace nastran {

namespace {

// The GEOM4 records of constraints, which the reader passes over by name.
struct passedOver {
    int h0, h1, h2;
    const char* name;
};
const passedOver spcs[] = {{5501, 55, 16, "SPC"},
                           {5481, 58, 12, "SPC1"},
                           {5491, 59, 13, "SPCADD"},
                           {5110, 51, 256, "SPCD"}};

// The GEOM4 records read: their codes, the kind, the order of their ids and
// the forms of their entries (op2Entries), with the versions that real
// files show writing each. RROD entries of 5 words, or of 6 with ALPHA; RBAR
// entries of 7, or of 8 and 9 with ALPHA and TREF. The forms of RBE2 and
// RBE3 are the words after each entity's closing word: none, ALPHA alone
// (RBE2), or ALPHA and TREF. MPC, MPCADD and RBE1 are told apart by their
// closing words alone.
// The ids ascend in every record of more than one entry of the fixtures and
// the corpus, but for MPC, whose entries of one set share its id; a kind
// none of whose records there holds two entries has notShown.
const op2Entries::kindRow* recordRow(const int* w) {
    using namespace op2Entries::tableWords;
    using t = mpc::mpcType;
    static constexpr op2Entries::kindRow rows[] = {
        {4901, 49, 17, t::MPC, notShown, {}},
        {4891, 60, 83, t::MPCADD, notShown, {}},
        // 5: cqra00366.op2 (NX2019.2), randvar2.op2 (XXXXXXXX).
        {6501, 65, 291, t::RROD, notShown,
         {form("IGGFF", 5, nx("2019.2"), tapeHeader("XXXXXXXX")), form("IGGFFR", 6)}},
        // 7: aerobeam.op2 (NX8.5) to cqra00366.op2 (NX2019.2), randvar2.op2
        // (XXXXXXXX), cpmopt.op2 (no tape header).
        {6601, 66, 292, t::RBAR, sorted,
         {form("IGGFFFF", 7, nx("8.5"), nx("2019.2"), tapeHeader("XXXXXXXX"), noTapeHeader()),
          form("IGGFFFFR", 8), form("IGGFFFFRR", 9)}},
        {6801, 68, 294, t::RBE1, notShown, {}},
        // None: cqra00366.op2 (NX2019.2) to nx_sine.op2 (NX2022.1),
        // randvar2.op2 (XXXXXXXX), bah_plane2.op2 (no tape header); ALPHA:
        // rigid_rbe2--v2020.op2 (XXXXXXXX 20200); ALPHA and TREF:
        // rigid_rbe2--v2021.1.op2 (XXXXXXXX 20211).
        {6901, 69, 295, t::RBE2, sorted,
         {form::afterClosing(0, nx("2019.2"), nx("2022.1"), tapeHeader("XXXXXXXX"), noTapeHeader()),
          form::afterClosing(1, tapeHeader("XXXXXXXX 20200")),
          form::afterClosing(2, tapeHeader("XXXXXXXX 20211"))}},
        // None: gpsc1.op2 (NX8.0) to wing_b1.op2 (NX2312), r4_conn_exa.op2
        // (XXXXXXXX); ALPHA and TREF: a file of XXXXXXXX beyond the fixtures
        // and the corpus, so that for XXXXXXXX the files do not tell.
        // Within the entity, NX closes the weight groups of an RBE3
        // without UM list by the -3 alone (gpsc1.op2, NX8.0; cqra00366.op2
        // and dbxdra2.op2, NX2019.2; wing_b1.op2, NX2312), and by -2, the
        // list and -3 where it has one (cqra00366.op2); XXXXXXXX writes the
        // -2 always (randvar2.op2, r4_conn_exa.op2). The words tell which:
        // the -2 is put in where the file leaves it out (cut).
        {7101, 71, 187, t::RBE3, sorted,
         {form::afterClosing(0, nx("8.0"), nx("2312"), tapeHeader("XXXXXXXX")),
          form::afterClosing(2, tapeHeader("XXXXXXXX"))}},
    };
    return op2Entries::rowOf(rows, w[0], w[1], w[2]);
}

// One entity: its words in the stored layout.
typedef std::vector<int> entity;

// Cuts the words [3, len) into entities of a kind; false when they are not
// whole entities. tail: words after each RBE2/RBE3 terminator (ALPHA, TREF).
bool cut(int kind, const int* w, unsigned len, unsigned fixed, unsigned tail,
         std::vector<entity>& out) {
    out.clear();
    unsigned p = 3;
    while (p < len) {
        entity e;
        switch (kind) {
        case 49: { // SID (G C A)* -1 -1 -1; the terminator is not kept
            e.push_back(w[p]);
            unsigned q = p + 1;
            while (q + 2 < len && !(w[q] == -1 && w[q + 1] == -1 && w[q + 2] == -1)) {
                e.insert(e.end(), w + q, w + q + 3);
                q += 3;
            }
            if (q + 2 >= len) return false;
            p = q + 3;
            break;
        }
        case 60:
        case 69:
        case 71: { // to the first -1 (-3 for RBE3) after the id, kept
            const int end = kind == 71 ? -3 : -1;
            unsigned q = p + 1;
            while (q < len && w[q] != end) ++q;
            if (q >= len || q + 1 + tail > len) return false;
            e.assign(w + p, w + q + 1);
            // An RBE3 without UM list whose groups the -3 closes alone (the
            // NX form) gets the -2 of the stored layout before it.
            if (kind == 71 && std::find(e.begin(), e.end(), -2) == e.end())
                e.insert(e.end() - 1, -2);
            if (tail > 0) e.push_back(w[q + 1]); // ALPHA
            p = q + 1 + tail;
            break;
        }
        case 68: { // pairs to the first -1 at an odd word, with the next
            unsigned q = p + 1;
            while (q + 1 < len && w[q] != -1) q += 2;
            if (q + 1 >= len) return false;
            e.assign(w + p, w + q + 2);
            p = q + 2;
            break;
        }
        default: { // RROD, RBAR: fixed entries widened to the stored size
            if (p + fixed > len) return false;
            const unsigned stored = kind == 65 ? 6 : 8;
            e.assign(w + p, w + p + std::min(fixed, stored));
            e.resize(stored, 0);
            p += fixed;
            break;
        }
        }
        out.push_back(e);
    }
    return true;
}

// How the ids of the entities of a cut read as those of rigid elements: a
// positive id and a positive first grid, the ids ascending from one to the
// next or not.
op2Entries::idsTest entitiesRead(const std::vector<entity>& entities) {
    op2Entries::idsTest t = op2Entries::idsAscending;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        const entity& e = entities[k];
        if (e[0] <= 0 || e.size() < 3 || e[1] <= 0) return op2Entries::notIds;
        if (k > 0 && e[0] <= entities[k - 1][0]) t = op2Entries::idsUnordered;
    }
    return t;
}

typedef std::vector<entity> cutOfForm[op2Entries::kindRow::maxForms];

// The forms of the row that an RBE2 or RBE3 record is in (formsLeft), each
// entity followed by the words of the form: cuts[t] its entities under form t.
unsigned rigidElementForms(const op2Entries::kindRow& row, const int* w, unsigned len,
                           cutOfForm& cuts) {
    return op2Entries::formsLeft(
        row, [&](unsigned t) { return cut(row.kind, w, len, 0, row.forms[t].words(), cuts[t]); },
        [&](unsigned t) { return entitiesRead(cuts[t]); });
}

// Cuts an RBE2 or RBE3 record into entities in the form the record and the
// version decide: the form's index, as op2Entries::chosenForm gives it.
int cutRigidElements(const op2Entries::kindRow& row, const int* w, unsigned len,
                     const op2Entries::fileVersion& v, std::vector<entity>& out) {
    cutOfForm cuts;
    const std::string kind = mpc::mpcType::getNameFromId(row.kind);
    const op2Entries::recordNamed rec{kind, w, static_cast<int>(len)};
    const int chosen =
        op2Entries::chosenForm(row, v, rec, rigidElementForms(row, w, len, cuts));
    if (chosen >= 0) out.swap(cuts[chosen]);
    return chosen;
}

// Whether the forms of the row are the words after each entity's closing
// word (RBE2, RBE3).
bool formsAfterClosing(const op2Entries::kindRow& row) {
    return row.nbrForms() > 0 && row.forms[0].afterClosingWord();
}

} // namespace

void mpc::scanOp2Record(mpcMap& mpcs, rbeMap& rbes, const std::string&, int nbrWords,
                        const std::vector<int>& words, const op2Entries::fileVersion& version) {
    try {
        const unsigned len = static_cast<unsigned>(
            std::max(0, std::min<int>(nbrWords, static_cast<int>(words.size()))));
        if (len < 3) return;
        const int* w = words.data();
        const int kind = w[1];
        if (!mpcType::isEnabled(kind) && kind != 51 && kind != 55 && kind != 58 && kind != 59) {
            const std::string name = mpcType::getNameFromId(kind);
            op2Entries::recordLine(op2Entries::skipping(name.empty() ? "mpc IFP" : name), w,
                                   nbrWords);
            return;
        }
        const op2Entries::kindRow* row = recordRow(w);
        if (row == nullptr) {
            for (const passedOver& h : spcs)
                if (h.h0 == w[0] && h.h1 == w[1] && h.h2 == w[2]) {
                    op2Entries::recordLine(op2Entries::skipping(h.name), w, nbrWords);
                    return;
                }
            op2Entries::recordLine(op2Entries::skipping("unknown IFP"), w, nbrWords);
            return;
        }
        std::vector<entity> entities;
        bool ok = false;
        if (kind == mpcType::RROD || kind == mpcType::RBAR) {
            const int form = op2Entries::formOf(*row, w, len, version, mpcType::getNameFromId(kind));
            if (form == op2Entries::passedOver) return;
            ok = form >= 0 && cut(kind, w, len, row->forms[form].words(), 0, entities);
        } else if (formsAfterClosing(*row)) {
            const int form = cutRigidElements(*row, w, len, version, entities);
            if (form == op2Entries::passedOver) return;
            ok = form >= 0;
        } else {
            ok = cut(kind, w, len, 0, 0, entities);
        }
        if (!ok) {
            op2Entries::recordLine(
                op2Entries::skipping(mpcType::getNameFromId(kind) + " (entities of unknown size)"),
                w, nbrWords);
            return;
        }
        mpc m;
        m.type = kind;
        for (const entity& e : entities) {
            m.setNbrWords(static_cast<unsigned>(e.size()));
            std::copy(e.begin(), e.end(), m.words);
            m.id = e[0];
            if (kind == 49 || kind == 60)
                mpcs.insert(std::make_pair(m.id, m));
            else
                rbes[m.id] = m;
        }
    }
    DRAVIK_TRACE("mpc::scanOp2Record")
}

op2Entries::recordForms mpc::op2RecordForms(const int* w, unsigned len) {
    const op2Entries::kindRow* row = len < 3 ? nullptr : recordRow(w);
    if (row == nullptr) return {};
    if (!formsAfterClosing(*row)) return {row, op2Entries::formsOf(*row, w, len)};
    cutOfForm cuts;
    return {row, rigidElementForms(*row, w, len, cuts)};
}

} // namespace nastran
} // namespace dravik
