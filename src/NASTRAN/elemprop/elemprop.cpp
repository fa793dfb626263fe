#include "NASTRAN/elemprop/elemprop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/util/words.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

namespace {

using propType = elemprop::propType;

} // namespace

// ---------------------------------------------------------------------------
// Record

elemprop::elemprop() : id(-1), type(-1), nbrWords(0), words(nullptr) {}

elemprop::elemprop(const elemprop& in) : id(in.id), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = words::copyOf(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("elemprop::elemprop")
}

elemprop& elemprop::operator=(const elemprop& in) {
    try {
        if (this == &in) return *this;
        words::assign(words, nbrWords, in.words, in.nbrWords);
        id = in.id;
        type = in.type;
        return *this;
    }
    DRAVIK_TRACE("elemprop::operator=")
}

elemprop::~elemprop() { delete[] words; }

void elemprop::setNbrWords(unsigned int n) {
    try {
        words::resize(words, nbrWords, n);
    }
    DRAVIK_TRACE("elemprop::setNbrWords")
}

std::string elemprop::getTypeName() const {
    try {
        return propType::getNameFromId(type);
    }
    DRAVIK_TRACE("elemprop::getTypeName")
}

int elemprop::getMaterialCoordSysId() const {
    if (type == propType::PSOLID && nbrWords > 2) return words[2];
    return -9999;
}

void elemprop::store(propertyMap& props, const elemprop& e) {
    const auto held = props.find(e.id);
    if (held == props.end()) {
        props.emplace(e.id, e);
        return;
    }
    const int base = held->second.type;
    if ((e.type == propType::PELAST && base == propType::PELAS) ||
        (e.type == propType::PDAMPT && base == propType::PDAMP) ||
        (e.type == propType::PBUSHT && base == propType::PBUSH))
        return;
    held->second = e;
}

// ---------------------------------------------------------------------------
// Layers and materials

unsigned elemprop::nbrCompositeLayers(const char* fn) const {
    if (!isComposite(type)) DRAVIK_RAISE(fn, "elemprop must be a PCOMP or PCOMPG.");
    if (nbrWords < 8) DRAVIK_RAISE(fn, "invalid number of words for PCOMP or PCOMPG.");
    const int w1 = words[1];
    if (type == propType::PCOMPG && w1 <= 0) return 0;
    const unsigned n = static_cast<unsigned>(std::abs(static_cast<long>(w1)));
    // A property whose words do not hold the layers announced cannot be
    // read safely.
    if (8 + 5 * static_cast<unsigned long>(n) > nbrWords)
        DRAVIK_RAISE(fn, "invalid number of words for PCOMP or PCOMPG.");
    return n;
}

unsigned elemprop::layerSlot(int layerId, const char* fn) const {
    const unsigned n = nbrCompositeLayers(fn);
    if (type == propType::PCOMP) {
        if (layerId < 1 || static_cast<unsigned>(layerId) > n)
            DRAVIK_RAISE(fn, "invalid layerId argument.");
        return static_cast<unsigned>(layerId - 1);
    }
    int found = -1;
    for (unsigned k = 0; k < n; ++k)
        if (words[8 + 5 * k] == layerId) found = static_cast<int>(k);
    if (found < 0) DRAVIK_RAISE(fn, "invalid layerId argument.");
    return static_cast<unsigned>(found);
}

float elemprop::getPcompLayerAngle(int layerId) const {
    try {
        return realOf(words[11 + 5 * layerSlot(layerId, "elemprop::getPcompLayerAngle")]);
    }
    DRAVIK_TRACE("elemprop::getPcompLayerAngle")
}

float elemprop::getPcompLayerThickness(int layerId) const {
    try {
        return realOf(words[10 + 5 * layerSlot(layerId, "elemprop::getPcompLayerThickness")]);
    }
    DRAVIK_TRACE("elemprop::getPcompLayerThickness")
}

int elemprop::getPcompLayerMaterial(int layerId) const {
    try {
        return words[9 + 5 * layerSlot(layerId, "elemprop::getPcompLayerMaterial")];
    }
    DRAVIK_TRACE("elemprop::getPcompLayerMaterial")
}

int elemprop::getPcompNbrLayers() const {
    try {
        if (!isComposite(type))
            DRAVIK_RAISE("elemprop::getPcompNbrLayers", "elemprop must be a PCOMP or PCOMPG.");
        return words[1];
    }
    DRAVIK_TRACE("elemprop::getPcompNbrLayers")
}

int elemprop::fillMaterials(std::vector<int>& ids) const {
    static const char* const fn = "elemprop::fillMaterials";
    try {
        ids.clear();
        std::set<int> mids;
        switch (type) {
        case propType::PDAMP: case propType::PELAS: case propType::PMASS: case propType::PBUSHT: case propType::PELAST: case propType::PBUSH: case propType::PVISC: case propType::PGAP: case propType::PBUSH1D: case propType::PDAMPT:
        case propType::PFAST:
            break;
        case propType::PROD: case propType::PSHEAR: case propType::PDAMP5: case propType::PTUBE: case propType::PBAR: case propType::PSOLID: case propType::PBEND: case propType::PLPLANE: case propType::PLSOLID: case propType::PBEAM:
        case propType::PBARL: case propType::PBEAML:
            ids.push_back(words[1]);
            return 1;
        case propType::PSHELL:
            // 0 is no material, and a negative MID2 is the plane strain flag.
            for (unsigned w : {1u, 3u, 5u, 10u})
                if (words[w] > 0) mids.insert(words[w]);
            break;
        case propType::PCOMP:
        case propType::PCOMPG: {
            const unsigned n = nbrCompositeLayers(fn);
            for (unsigned k = 0; k < n; ++k) mids.insert(words[9 + 5 * k]);
            break;
        }
        default:
            dravik::out() << type << std::endl;
            DRAVIK_RAISE(fn, "Unknown elemprop type!");
        }
        ids.assign(mids.begin(), mids.end());
        return static_cast<int>(ids.size());
    }
    DRAVIK_TRACE("elemprop::fillMaterials")
}

int elemprop::fillPlies(std::vector<int>& ids) const {
    static const char* const fn = "elemprop::fillPlies";
    try {
        ids.clear();
        if (!isComposite(type)) {
            dravik::out() << type << std::endl;
            DRAVIK_RAISE(fn, "Invalid elemprop type!");
        }
        const unsigned n = nbrCompositeLayers(fn);
        for (unsigned k = 0; k < n; ++k)
            ids.push_back(type == propType::PCOMP ? static_cast<int>(k) + 1 : words[8 + 5 * k]);
        return static_cast<int>(ids.size());
    }
    DRAVIK_TRACE("elemprop::fillPlies")
}

namespace {

// The number of dimensions of a section type of the beam library MSCBML0,
// -1 for a type the library lacks.
int dimsOfSection(const std::string& type) {
    static const struct {
        const char* type;
        int dims;
    } rows[] = {{"ROD", 1},   {"TUBE", 2}, {"BAR", 2},   {"HEXA", 3},  {"L", 4},
                {"CHAN", 4},  {"T", 4},    {"BOX", 4},   {"CROSS", 4}, {"H", 4},
                {"T1", 4},    {"I1", 4},   {"CHAN1", 4}, {"Z", 4},     {"CHAN2", 4},
                {"T2", 4},    {"HAT", 4},  {"HAT1", 5},  {"I", 6},     {"BOX1", 6}};
    for (const auto& r : rows)
        if (type == r.type) return r.dims;
    return -1;
}

} // namespace

int elemprop::getSectionNbrDims(const std::string& cardName, const std::string& group,
                                const std::string& type) {
    static const char* const f = "elemprop::getSectionNbrDims";
    try {
        if (cardName != "PBARL" && cardName != "PBARL*" && cardName != "PBEAML" &&
            cardName != "PBEAML*") {
            dravik::out() << "The name of the elemprop card is \"" << cardName << "\"." << std::endl;
            DRAVIK_RAISE(f, "unknown elemprop type.");
        }
        if (group != "MSCBML0") {
            dravik::out() << "The name of the group is \"" << group << "\"." << std::endl;
            DRAVIK_RAISE(f, "unknown group.");
        }
        const int dims = dimsOfSection(type);
        if (dims >= 0) return dims;
        dravik::out() << "The type of the section is \"" << type << "\"." << std::endl;
        DRAVIK_RAISE(f, "unknown section type.");
    }
    DRAVIK_TRACE("elemprop::getSectionNbrDims")
}

// ---------------------------------------------------------------------------
// Bulk data card

namespace {

const char* const fnOut = "opfManip& dravik::operator<<(opfManip &opf,const elemprop &in)";

// Index after the last word of [first, last] that differs from def (NaN
// differs from everything); first when all hold it.
unsigned lastDifferent(const int* w, unsigned first, unsigned last, float def) {
    for (unsigned i = last + 1; i > first; --i) {
        const float v = realOf(w[i - 1]);
        if (!(v == def)) return i;
    }
    return first;
}

void reals(scanBdf::card& c, const int* w, unsigned first, unsigned end) {
    for (unsigned i = first; i < end; ++i) c.addField(realOf(w[i]));
}

std::string text(const int* w, int n) { return util::convertWordsToString(n, w, true); }

// The word of the NSM of a PBARL section of the beam library, or none (a
// word index no property reaches) for a section it lacks.
unsigned nsmWordOfSection(const std::string& group, const std::string& sec) {
    const int dims = group == "MSCBML0" ? dimsOfSection(sec) : -1;
    return dims >= 0 ? 6 + static_cast<unsigned>(dims) : ~0u;
}

// An id or a code whose 0 stands for a field left blank (no material, no
// table, the solver's own choice of integration): 0 is written blank, which
// is what it means, where a written 0 would be read otherwise or refused.
void idOrBlank(scanBdf::card& c, int word) {
    if (word == 0)
        c.addField("");
    else
        c.addField(word);
}

void so(scanBdf::card& c, int word) {
    const float v = realOf(word);
    if (v == 0.0f)
        c.addField("NO");
    else if (v == 1.0f)
        c.addField("YES");
    else
        DRAVIK_RAISE(fnOut, "invalid value for SO.");
}

// The K, B, GE and RCV groups of a PBUSH, each written when it differs from
// its default, the zeros of the first three blank.
void pbushFields(scanBdf::card& c, const int* w, unsigned n) {
    if (n != 18 && n != 23)
        DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                     "invalid number of words for PBUSH output.");
    const bool single = n == 18;
    const struct {
        const char* key;
        unsigned first, count;
        float def;
    } groups[] = {{"K", 1, 6, 0.f},
                  {"B", 7, 6, 0.f},
                  {"GE", 13, single ? 1u : 6u, 0.f},
                  {"RCV", single ? 14u : 19u, 4, 1.f}};
    for (const auto& g : groups) {
        const unsigned end = lastDifferent(w, g.first, g.first + g.count - 1, g.def);
        if (end == g.first) continue;
        // Each group starts a line of its own, at its second field: the
        // reader finds the groups by the first word of their lines.
        while (c.getNbrFields() % 8 != 1) c.addField("");
        c.addField(g.key);
        // A blank stiffness, damping or damping coefficient is 0: a 0 stands
        // for a field left blank and is written so.
        for (unsigned i = g.first; i < end; ++i)
            if (g.def == 0.f && realOf(w[i]) == 0.0f)
                c.addField("");
            else
                c.addField(realOf(w[i]));
        if (single && std::string(g.key) == "GE")
            for (int k = 0; k < 5; ++k) c.addField("");
    }
}

// The laminate fields and the plies of a PCOMP or PCOMPG.
void compositeFields(scanBdf::card& c, const int* w, unsigned n, int type) {
    const int w1 = w[1];
    unsigned plies = static_cast<unsigned>(std::abs(static_cast<long>(w1)));
    if (8 + 5 * static_cast<unsigned long>(plies) > n)
        DRAVIK_RAISE(fnOut, "invalid number of words for PCOMP or PCOMPG.");
    if (type == propType::PCOMP && w1 < 0) plies /= 2;
    c.addField(realOf(w[2]));
    c.addField(realOf(w[3]));
    // A blank SB: no bond check, where 0. would be a zero allowable.
    if (realOf(w[4]) == 0.0f)
        c.addField("");
    else
        c.addField(realOf(w[4]));
    static const char* const ft[] = {"", "HILL", "HOFF", "TSAI", "STRN"};
    const int ftCode = w[5] & 0xff;
    c.addField(ftCode >= 1 && ftCode <= 4 ? ft[ftCode] : "");
    reals(c, w, 6, 8);
    static const char* const lam[] = {"", "MEM", "BEND", "SMEAR", "SMCORE"};
    const int lamCode = w[5] >> 8;
    if (w1 < 0 && type == propType::PCOMP)
        c.addField("SYM");
    else
        c.addField(lamCode >= 1 && lamCode <= 4 ? lam[lamCode] : "");
    for (unsigned i = 0; i < plies; ++i) {
        const int* s = w + 8 + 5 * i;
        if (type == propType::PCOMPG) c.addField(s[0]);
        c.addField(s[1]);
        c.addField(realOf(s[2]));
        c.addField(realOf(s[3]));
        c.addField(s[4] == 0 ? "NO" : "YES");
        if (type == propType::PCOMPG && i + 1 < plies)
            for (int k = 0; k < 3; ++k) c.addField("");
    }
}

// The stations of a PBEAM, then its end fields. A station whose stress
// recovery points are those of end A is written YESA, one line without them;
// a NO station has none.
void pbeamFields(scanBdf::card& c, const int* w) {
    const int stations = w[2];
    if (stations < 0 || stations > 10) DRAVIK_RAISE(fnOut, "invalid number of sections.");
    c.addField(w[1]);
    reals(c, w, 7, 21);
    for (int s = 1; s <= stations; ++s) {
        const int* st = w + 5 + 16 * s;
        const bool points = realOf(st[0]) != 0.0f;
        const bool pointsOfA = points && std::equal(st + 8, st + 16, w + 13);
        if (pointsOfA)
            c.addField("YESA");
        else
            so(c, st[0]);
        c.addField(realOf(st[1]));
        reals(c, st, 2, 8);
        if (points && !pointsOfA) reals(c, st, 8, 16);
    }
    reals(c, w, 181, 197);
}

// The section of a PBARL or PBEAML: its group, type and dimensions, with
// the stress output flags of the PBEAML stations. The words follow the
// section type: each dimension is written as it was read, zeros included,
// and the stations of a PBEAML through the stress output flag of the last;
// only zeros after them (an NSM, the values of the last station) are left
// out, a blank value being a zero. The further values of a PBARL, and the
// words of a PBARL section the table of section types lacks (from an OP2
// record), are written as they are.
void beamSectionFields(scanBdf::card& c, const int* w, unsigned n, int type) {
    if (n < 7) DRAVIK_RAISE(fnOut, "invalid number of words for PBARL or PBEAML.");
    c.addField(w[1]);
    const std::string group = text(w + 2, 2), sec = text(w + 4, 2);
    c.addField(group);
    c.addField(sec);
    for (int k = 0; k < 4; ++k) c.addField("");
    unsigned last = n - 2;
    if (type == propType::PBARL) {
        const unsigned nsm = nsmWordOfSection(group, sec);
        if (nsm == last && realOf(w[nsm]) == 0.0f) --last;
        for (unsigned i = 6; i <= last; ++i) c.addField(realOf(w[i]));
        return;
    }
    const unsigned nd = static_cast<unsigned>(elemprop::getSectionNbrDims("PBEAML", group, sec));
    auto isSo = [nd](unsigned i) { return (i - 6) % (nd + 3) == 0; };
    while (last > 7 + nd && !isSo(last) && realOf(w[last]) == 0.0f) --last;
    for (unsigned i = 8; i <= last; ++i) {
        if (isSo(i))
            so(c, w[i]);
        else
            c.addField(realOf(w[i]));
    }
}

} // namespace

opfManip& operator<<(opfManip& opf, const elemprop& in) {
    try {
        // One card serves every property a thread writes, its field storage
        // reused.
        thread_local threadOwned<scanBdf::card> cSlot;
        scanBdf::card& c = cSlot.get();
        c.initFields();
        const int type = in.getType();
        const unsigned n = in.getNbrWords();
        const int* w = in.getWords();
        const std::string name = elemprop::propType::getNameFromId(type);
        if (name.empty())
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                         "unknown elemprop type");
        if (type == propType::PBUSHT || type == propType::PBEND || type == propType::PBUSH1D || type == propType::PLPLANE || type == propType::PLSOLID) {
            writeUnsupportedCard(opf, name, in.getId(), " -- not totally supported elemprop -- ");
            return opf;
        }
        c.setName(name);
        c.addField(w[0]);
        switch (type) {
        case propType::PDAMP: case propType::PMASS:
            reals(c, w, 1, 2);
            break;
        case propType::PELAS:
            reals(c, w, 1, lastDifferent(w, 1, 3, 0.0f));
            break;
        case propType::PROD:
            c.addField(w[1]);
            reals(c, w, 2, lastDifferent(w, 2, 5, 0.0f));
            break;
        case propType::PSHEAR: case propType::PTUBE:
            c.addField(w[1]);
            reals(c, w, 2, 6);
            break;
        case propType::PDAMP5:
            c.addField(w[1]);
            reals(c, w, 2, 3);
            break;
        case propType::PELAST:
            for (unsigned i = 1; i < 4; ++i) idOrBlank(c, w[i]);
            break;
        case propType::PVISC:
            reals(c, w, 1, 3);
            break;
        case propType::PGAP:
            reals(c, w, 1, 11);
            break;
        case propType::PDAMPT:
            idOrBlank(c, w[1]);
            break;
        case propType::PSHELL:
            idOrBlank(c, w[1]);
            c.addField(realOf(w[2]));
            idOrBlank(c, w[3]);
            c.addField(realOf(w[4]));
            idOrBlank(c, w[5]);
            reals(c, w, 6, 10);
            idOrBlank(c, w[10]);
            break;
        case propType::PSOLID:
            for (unsigned i = 1; i < 3; ++i) c.addField(w[i]);
            for (unsigned i = 3; i < 6; ++i) idOrBlank(c, w[i]);
            c.addField(text(w + 6, 1));
            break;
        case propType::PBUSH:
            pbushFields(c, w, n);
            break;
        case propType::PBAR: {
            const unsigned end = std::max(2u, lastDifferent(w, 2, 18, 0.0f));
            c.addField(w[1]);
            reals(c, w, 2, std::min(end, 7u));
            if (end > 7) c.addField("");
            if (end > 8) reals(c, w, 8, end);
            break;
        }
        case propType::PCOMP:
        case propType::PCOMPG:
            compositeFields(c, w, n, type);
            break;
        case propType::PBEAM:
            pbeamFields(c, w);
            break;
        case propType::PBARL:
        case propType::PBEAML:
            beamSectionFields(c, w, n, type);
            break;
        case propType::PFAST:
            c.addField(realOf(w[2]));
            if (w[17] == -1)
                c.addField("");
            else
                c.addField(w[17]);
            // MFLAG is 0 when left blank.
            if (w[18] == 0)
                c.addField("");
            else
                c.addField(w[18]);
            reals(c, w, 19, 25);
            reals(c, w, 12, 14);
            break;
        default:
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const elemprop &in)",
                         "unknown elemprop type");
        }
        scanBdf::writeValues(opf, c);
        return opf;
    }
    DRAVIK_TRACE("dravik::operator<<(opfManip &opf,const elemprop &in)")
}

void elemprop::write(std::ostream& os) const {
    try {
        opfManip opf = listingField(os);
        if (propType::getNameFromId(type).empty() || type == propType::PBUSHT || type == propType::PBEND || type == propType::PBUSH1D ||
            type == propType::PLPLANE || type == propType::PLSOLID) {
            writeUnsupportedCard(opf, propType::getNameFromId(type), id,
                                 " -- not totally supported elemprop -- ");
            return;
        }
        opf << *this;
    }
    DRAVIK_TRACE("elemprop::write(ostream &os)")
}

} // namespace nastran
} // namespace dravik
