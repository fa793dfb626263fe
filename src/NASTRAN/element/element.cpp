#include "NASTRAN/element/element.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/util/words.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace nastran {

using cardWords::realOf;

namespace {
using elemType = element::elemType;
} // namespace

// ---------------------------------------------------------------------------
// Record

element::element() : common::element(), type(-1), nbrWords(0), wordBuf() {}

// The words live in the element's own array when they fit there, on the heap
// otherwise. A copy allocates before anything changes, so that a failed
// allocation (std::bad_alloc) leaves the element as it was.

element::element(int elemId, int typeId, const int* words, unsigned int n)
    : common::element(), type(static_cast<short>(typeId)), nbrWords(0) {
    if (n > 0xFFFFu) DRAVIK_RAISE("element::setNbrWords", "too many words.");
    id = elemId;
    if (n > nbrLocalWords)
        wordBuf.heap = words::copyOf(words, n);
    else
        std::copy(words, words + n, wordBuf.local);
    nbrWords = static_cast<unsigned short>(n);
}

element::element(const element& in)
try : common::element(in), type(in.type), nbrWords(0), wordBuf() {
    if (in.wordsOnHeap())
        wordBuf.heap = words::copyOf(in.wordBuf.heap, in.nbrWords);
    else
        std::copy(in.wordBuf.local, in.wordBuf.local + in.nbrWords, wordBuf.local);
    nbrWords = in.nbrWords;
}
DRAVIK_TRACE("element::element(const element &in)")

void element::takeWords(element& in) noexcept {
    if (in.wordsOnHeap())
        wordBuf.heap = in.wordBuf.heap;
    else
        std::copy(in.wordBuf.local, in.wordBuf.local + in.nbrWords, wordBuf.local);
    nbrWords = in.nbrWords;
    in.nbrWords = 0;
}

element::element(element&& in) noexcept
    : common::element(in), type(in.type), nbrWords(0), wordBuf() {
    takeWords(in);
}

void element::freeWords() {
    if (wordsOnHeap()) delete[] wordBuf.heap;
    nbrWords = 0;
}

element::~element() {
    try {
        freeWords();
        type = -1;
    }
    DRAVIK_DESTRUCTOR_TRACE("element::~element(void)")
}

element& element::operator=(const element& in) {
    try {
        if (&in == this) return *this;
        if (in.wordsOnHeap()) {
            int* fresh = words::copyOf(in.wordBuf.heap, in.nbrWords);
            freeWords();
            wordBuf.heap = fresh;
        } else {
            freeWords();
            std::copy(in.wordBuf.local, in.wordBuf.local + in.nbrWords, wordBuf.local);
        }
        nbrWords = in.nbrWords;
        common::element::operator=(in);
        type = in.type;
        return *this;
    }
    DRAVIK_TRACE("element::operator=")
}

element& element::operator=(element&& in) noexcept {
    if (&in == this) return *this;
    freeWords();
    takeWords(in);
    common::element::operator=(in);
    type = in.type;
    return *this;
}

void element::clear() {
    try {
        common::element::clear();
        type = -1;
        freeWords();
    }
    DRAVIK_TRACE("void element::clear(void)")
}

void element::setNbrWords(unsigned int n) {
    try {
        if (n == nbrWords) return;
        if (n > 0xFFFFu) DRAVIK_RAISE("element::setNbrWords", "too many words.");
        if (n <= nbrLocalWords) {
            freeWords();
        } else {
            int* fresh = new int[n];
            freeWords();
            wordBuf.heap = fresh;
        }
        nbrWords = static_cast<unsigned short>(n);
    }
    DRAVIK_TRACE("element::setNbrWords")
}

int element::getNbrWordsFromTypeId(int typeId) {
    switch (typeId) {
    case elemType::SPOINT:
        return 1;
    case elemType::PLOTEL:
        return 3;
    case elemType::CDAMP3: case elemType::CDAMP4: case elemType::CELAS3: case elemType::CELAS4:
    case elemType::CMASS3: case elemType::CMASS4: case elemType::CROD: case elemType::CTUBE:
    case elemType::CVISC: case elemType::CDAMP5:
        return 4;
    case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CELAS1: case elemType::CMASS1:
    case elemType::CMASS2: case elemType::CSHEAR:
        return 6;
    case elemType::CELAS2: case elemType::CONROD: case elemType::CBUSH1D:
        return 8;
    case elemType::CGAP:
        return 9;
    case elemType::CQUAD:
        return 11;
    case elemType::CTETRA:
        return 12;
    case elemType::CONM2: case elemType::CBEND: case elemType::CTRIA3: case elemType::CTRIAR:
        return 13;
    case elemType::CBUSH: case elemType::CTRIA6: case elemType::CQUAD4: case elemType::CQUADR:
        return 14;
    case elemType::CBAR:
        return 16;
    case elemType::CPENTA: case elemType::CQUAD8:
        return 17;
    case elemType::CBEAM:
        return 18;
    case elemType::CHEXA:
        return 22;
    case elemType::CONM1:
        return 24;
    case elemType::CFAST:
        return 28;
    case elemType::CFASTP:
        return 82;
    default:
        return -1;
    }
}

std::string element::getTypeName() const {
    try {
        return elemType::getNameFromId(type);
    }
    DRAVIK_TRACE("element::getTypeName")
}

// ---------------------------------------------------------------------------
// Classification

namespace {

// Dimension and general topology of a kind code; false for a code without
// a row.
bool classify(int type, int& dim, int& topology) {
    switch (type) {
    case elemType::CDAMP3: case elemType::CDAMP4: case elemType::CELAS3: case elemType::CELAS4:
    case elemType::CMASS3: case elemType::CMASS4: case elemType::CONM1: case elemType::CONM2:
    case elemType::SPOINT: case elemType::CDAMP5:
        dim = 0;
        topology = 20001;
        return true;
    case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CELAS1: case elemType::CELAS2:
    case elemType::CMASS1: case elemType::CMASS2: case elemType::CONROD: case elemType::CGAP:
    case elemType::CBAR: case elemType::CBUSH:
    case elemType::CROD: case elemType::CTUBE: case elemType::CVISC: case elemType::CBEND:
    case elemType::PLOTEL: case elemType::CBEAM: case elemType::CBUSH1D: case elemType::CFASTP:
    case elemType::CFAST:
        dim = 1;
        topology = 20002;
        return true;
    case elemType::CTRIA6: case elemType::CTRIA3: case elemType::CTRIAR:
        dim = 2;
        topology = 20003;
        return true;
    case elemType::CSHEAR: case elemType::CQUAD8: case elemType::CQUAD4: case elemType::CQUADR:
    case elemType::CQUAD:
        dim = 2;
        topology = 20004;
        return true;
    case elemType::CTETRA:
        dim = 3;
        topology = 20005;
        return true;
    case elemType::CPENTA:
        dim = 3;
        topology = 20006;
        return true;
    case elemType::CHEXA:
        dim = 3;
        topology = 20007;
        return true;
    default:
        return false;
    }
}

struct classification {
    int dim, topology;
};

// The row of a kind code; a code without one fails in the function named.
classification classified(int type, const char* function) {
    classification c;
    if (!classify(type, c.dim, c.topology)) DRAVIK_RAISE(function, "Unknown element type!");
    return c;
}

} // namespace

void element::checkTypeExists() const {
    try {
        if (elemType::exists(type)) return;
        dravik::out() << "type = " << type << std::endl;
        DRAVIK_RAISE("element::checkTypeExists", "The type does not exist.");
    }
    DRAVIK_TRACE("element::checkTypeExists")
}

int element::getDim() const {
    try {
        return classified(type, "element::getDim").dim;
    }
    DRAVIK_TRACE("element::getDim")
}

int element::getGeneralTopology() const {
    try {
        return classified(type, "element::getGeneralTopology").topology;
    }
    DRAVIK_TRACE("element::getGeneralTopology")
}

int element::getPropertyId() const {
    try {
        classified(type, "element::getPropertyId");
        switch (type) {
        case elemType::CDAMP2: case elemType::CDAMP4: case elemType::CELAS2: case elemType::CELAS4:
        case elemType::CMASS2: case elemType::CMASS4: case elemType::CONM1: case elemType::CONM2:
        case elemType::CONROD: case elemType::SPOINT:
        case elemType::PLOTEL:
            return -1;
        default:
            return nbrWords > 1 ? wordData()[1] : -1;
        }
    }
    DRAVIK_TRACE("element::getPropertyId")
}

int element::getLaminateId(const common::dataBase& db) const {
    try {
        const dataBase* nastranDb = dynamic_cast<const dataBase*>(&db);
        if (nastranDb == nullptr) DRAVIK_RAISE("element::getLaminateId", "invalid DataBase type");
        const int pid = getPropertyId();
        if (pid == -1) return -1;
        const int kind = nastranDb->getPropertyType(pid);
        return kind == elemprop::propType::PCOMP || kind == elemprop::propType::PCOMPG ? pid : -1;
    }
    DRAVIK_TRACE("element::getLaminateId")
}

// ---------------------------------------------------------------------------
// Nodes

namespace {

// Where the node and corner lists of a kind lie: in the element words from
// a first word on, or in a scratch list.
enum class nodeSource { none, noNodes, words, pair, compacted, fastener };

struct nodeRow {
    nodeSource source;
    int first;     // first word of the list
    int last;      // last word of a compacted range
    int count;     // fixed node count
    int corners;   // fixed corner count
};

bool nodeRowOf(int type, nodeRow& r) {
    switch (type) {
    case elemType::CDAMP1: case elemType::CDAMP2: case elemType::CELAS1: case elemType::CELAS2:
    case elemType::CMASS1: case elemType::CMASS2:
        r = {nodeSource::pair, 2, 3, 2, 2};
        return true;
    case elemType::CDAMP3: case elemType::CDAMP4: case elemType::CELAS3: case elemType::CELAS4:
    case elemType::CMASS3: case elemType::CMASS4: case elemType::SPOINT:
        r = {nodeSource::noNodes, 0, 0, 0, 0};
        return true;
    case elemType::CDAMP5:
        r = {nodeSource::words, 2, 0, 0, 0};
        return true;
    case elemType::CONM1: case elemType::CONM2:
        r = {nodeSource::words, 1, 0, 1, 1};
        return true;
    case elemType::CONROD: case elemType::PLOTEL:
        r = {nodeSource::words, 1, 0, 2, 2};
        return true;
    case elemType::CROD: case elemType::CTUBE: case elemType::CVISC: case elemType::CGAP:
    case elemType::CBAR: case elemType::CBUSH: case elemType::CBEND: case elemType::CBEAM:
    case elemType::CBUSH1D:
        r = {nodeSource::words, 2, 0, 2, 2};
        return true;
    case elemType::CTRIA3: case elemType::CTRIAR:
        r = {nodeSource::words, 2, 0, 3, 3};
        return true;
    case elemType::CSHEAR: case elemType::CQUAD4: case elemType::CQUADR:
        r = {nodeSource::words, 2, 0, 4, 4};
        return true;
    case elemType::CTRIA6:
        r = {nodeSource::words, 2, 0, 6, 3};
        return true;
    case elemType::CQUAD8:
        r = {nodeSource::words, 2, 0, 8, 4};
        return true;
    case elemType::CQUAD:
        r = {nodeSource::compacted, 2, 10, 0, 4};
        return true;
    case elemType::CTETRA:
        r = {nodeSource::compacted, 2, 11, 0, 4};
        return true;
    case elemType::CPENTA:
        r = {nodeSource::compacted, 2, 16, 0, 6};
        return true;
    case elemType::CHEXA:
        r = {nodeSource::compacted, 2, 21, 0, 8};
        return true;
    case elemType::CFASTP: case elemType::CFAST:
        r = {nodeSource::fastener, 5, 7, 0, 0};
        return true;
    default:
        return false;
    }
}

// A fastener lists GS when given, then GA and GB when given: absent points
// (0) are no nodes. Its corners are GA and GB when both are given.
inline bool fastenerHasLine(const int* w) { return w[6] != 0 && w[7] != 0; }

} // namespace

int element::getNbrNodes() const {
    try {
        nodeRow r;
        if (!nodeRowOf(type, r)) {
            dravik::out() << "element type = " << type << std::endl;
            DRAVIK_RAISE("element::getNbrNodes", "Unknown element type!");
        }
        switch (r.source) {
        case nodeSource::compacted: {
            int n = 0;
            for (int k = r.first; k <= r.last && k < static_cast<int>(nbrWords); ++k)
                if (wordData()[k] != 0) ++n;
            return n;
        }
        case nodeSource::fastener: {
            int n = 0;
            for (int k = 5; k <= 7; ++k)
                if (wordData()[k] > 0 || (k > 5 && wordData()[k] != 0)) ++n;
            return n;
        }
        default:
            return r.count;
        }
    }
    DRAVIK_TRACE("element::getNbrNodes")
}

int element::getNbrCornerNodes() const {
    try {
        nodeRow r;
        if (!nodeRowOf(type, r)) {
            dravik::out() << "element type = " << type << std::endl;
            DRAVIK_RAISE("element::getNbrCornerNodes", "Unknown element type!");
        }
        if (r.source == nodeSource::fastener) return fastenerHasLine(wordData()) ? 2 : 0;
        return r.corners;
    }
    DRAVIK_TRACE("element::getNbrCornerNodes")
}

const int* element::nodeList(bool corners, const char* function, std::vector<int>& scratch) const {
    nodeRow r;
    if (!nodeRowOf(type, r)) DRAVIK_RAISE(function, "Unknown element type!");
    const int* const w = wordData();
    switch (r.source) {
    case nodeSource::noNodes:
        DRAVIK_RAISE(function, "No nodes!");
    case nodeSource::words:
    case nodeSource::pair:
        return w + r.first;
    case nodeSource::compacted:
        scratch.clear();
        for (int k = r.first; k <= r.last && k < static_cast<int>(nbrWords); ++k)
            if (w[k] != 0) scratch.push_back(w[k]);
        return scratch.data();
    case nodeSource::fastener:
        if (corners) return w + 6;
        scratch.clear();
        if (w[5] > 0) scratch.push_back(w[5]);
        for (int k = 6; k <= 7; ++k)
            if (w[k] != 0) scratch.push_back(w[k]);
        return scratch.data();
    default:
        DRAVIK_RAISE(function, "Unknown element type!");
    }
}

const int* element::getNodes() const {
    try {
        // Most kinds hold their nodes in their words: no scratch list, which
        // is found through the thread's storage, for them.
        nodeRow r;
        if (nodeRowOf(type, r) && (r.source == nodeSource::words || r.source == nodeSource::pair))
            return wordData() + r.first;
        thread_local threadOwned<std::vector<int>> scratchSlot;
        std::vector<int>& scratch = scratchSlot.get();
        return nodeList(false, "element::getNodes", scratch);
    }
    DRAVIK_TRACE("element::getNodes")
}

int element::getNodeList(const int*& list, std::vector<int>& scratch) const {
    nodeRow r;
    if (!nodeRowOf(type, r)) return getNbrNodes(); // fails as it does
    list = nullptr;
    switch (r.source) {
    case nodeSource::words:
    case nodeSource::pair:
        if (r.count > 0) list = wordData() + r.first;
        return r.count;
    case nodeSource::compacted:
    case nodeSource::fastener:
        list = nodeList(false, "element::getNodes", scratch);
        return static_cast<int>(scratch.size());
    default:
        return 0;
    }
}

const int* element::getCornerNodes() const {
    thread_local threadOwned<std::vector<int>> scratchSlot;
    try {
        std::vector<int>& scratch = scratchSlot.get();
        return nodeList(true, "element::getCornerNodes", scratch);
    }
    DRAVIK_TRACE("element::getCornerNodes")
}

int element::getNode(int index) const {
    try {
        if (index < 0) DRAVIK_RAISE("element::getNode", "invalid index!");
        if (index >= getNbrNodes()) DRAVIK_RAISE("element::getNode", "invalid index!");
        return getNodes()[index];
    }
    DRAVIK_TRACE("element::getNode")
}

bool element::isNastranElement() const {
    try {
        return elemType::isNastranElement(type);
    }
    DRAVIK_TRACE("element::isNastranElement")
}

// ---------------------------------------------------------------------------
// Bulk data card

namespace {

const int minusOneBits = [] {
    const float m = -1.0f;
    int w;
    std::memcpy(&w, &m, sizeof w);
    return w;
}();

// The fields of one card, from the words of its element.
struct cardFiller {
    scanBdf::card& c;
    const int* w;
    void i(int k) { c.addField(w[k]); }
    void ir(int a, int b) {
        for (int k = a; k <= b; ++k) i(k);
    }
    void r(int k) { c.addField(realOf(w[k])); }
    void rr(int a, int b) {
        for (int k = a; k <= b; ++k) r(k);
    }
    void blank() { c.addField(""); }
    void text(const char* t) { c.addField(t); }
    // An integer id, or blank when below 1.
    void idOrBlank(int k) {
        if (w[k] > 0)
            i(k);
        else
            blank();
    }
    // The THETA/MCID word, as the integer id or the real angle it holds.
    void thetaOrMcid(int k, bool mcid) {
        if (mcid)
            i(k);
        else
            r(k);
    }
    // Orientation: G0 and two blanks, or the three vector components.
    void orientation(int flag, int first) {
        if (flag == 2) {
            i(first);
            blank();
            blank();
        } else {
            rr(first, first + 2);
        }
    }
    // The OFFT field of a bar or beam: blank for a vector in GA's
    // displacement system or a G0 with offsets in the displacement systems
    // (the default), else the three letters ("BGG" for a vector in basic).
    static std::string offtText(int flag) {
        const int form = element::orientationForm(flag);
        const element::offsetSystem a = element::offsetSystemOf(flag, 0),
                                    b = element::offsetSystemOf(flag, 1);
        if (form != 0 && a == element::offsetInDisplacement && b == element::offsetInDisplacement)
            return std::string();
        static const char letters[] = {'G', 'B', 'O', 'G'};
        return {form == 0 ? 'B' : 'G', letters[a], letters[b]};
    }
    void offt(int flag) { c.addField(offtText(flag)); }
    // An integer that is not given (-1) is a blank field.
    void intOrBlank(int k) {
        if (w[k] == -1)
            blank();
        else
            i(k);
    }
    // A corner thickness is given unless it is -1.0, whatever its value: a
    // thickness of 0. is one, which a blank field would turn into the
    // property's thickness.
    bool thicknessGiven(int k) const { return w[k] != minusOneBits; }
    // Corner thicknesses, blank when not given.
    void thicknesses(int a, int b) {
        for (int k = a; k <= b; ++k) {
            if (thicknessGiven(k))
                r(k);
            else
                blank();
        }
    }
    // Shell corner thicknesses: a continuation only when TFLAG or some
    // thickness is given. TFLAG is an integer, blank when 0.
    void shellThicknesses(int nbrCorners) {
        bool any = w[9] != 0;
        for (int k = 10; k < 10 + nbrCorners; ++k) any = any || thicknessGiven(k);
        if (!any) return;
        blank();
        if (w[9] != 0)
            i(9);
        else
            blank();
        thicknesses(10, 9 + nbrCorners);
    }
};

// The fields of the scalar, mass, rod, solid and other point-list elements;
// false for any other kind.
bool pointElementFields(int type, const int* w, cardFiller& f, scanBdf::card& c) {
    switch (type) {
    case elemType::CDAMP1: case elemType::CELAS1: case elemType::CMASS1:
        f.ir(0, 2);
        f.i(4);
        f.i(3);
        f.i(5);
        break;
    case elemType::CDAMP2: case elemType::CMASS2: case elemType::CELAS2:
        f.i(0);
        f.r(1);
        f.i(2);
        f.i(4);
        f.i(3);
        f.i(5);
        if (type == elemType::CELAS2) f.rr(6, 7);
        break;
    case elemType::CDAMP3: case elemType::CELAS3: case elemType::CMASS3: case elemType::CTUBE:
    case elemType::CVISC: case elemType::CDAMP5: case elemType::CROD:
        f.ir(0, 3);
        break;
    case elemType::CDAMP4: case elemType::CELAS4: case elemType::CMASS4:
        f.i(0);
        f.r(1);
        f.ir(2, 3);
        break;
    case elemType::CONM1: {
        // The terms up to the last that is not zero, zeros included: a
        // line of blank fields would be no line to the reader of a deck.
        f.ir(0, 2);
        int last = 2;
        for (int k = 3; k <= 23; ++k)
            if (realOf(w[k]) != 0.0f) last = k;
        f.rr(3, last);
        break;
    }
    case elemType::CONM2: {
        // Mass, offsets and inertias are reals: a negative zero, written
        // "0." as any zero, asks for no field of its own.
        int last = 2;
        for (int k = 3; k <= 12; ++k)
            if (realOf(w[k]) != 0.0f) last = k;
        f.ir(0, 2);
        for (int k = 3; k <= 6 && k <= last; ++k) f.r(k);
        if (last >= 7) {
            f.blank();
            f.rr(7, 12);
        }
        break;
    }
    case elemType::CONROD:
        f.ir(0, 3);
        f.rr(4, 7);
        break;
    case elemType::CSHEAR:
        f.ir(0, 5);
        break;
    case elemType::CPENTA: case elemType::CTETRA: case elemType::CHEXA: {
        const int highest = type == elemType::CPENTA ? 16 : type == elemType::CTETRA ? 11 : 21;
        int last = 2;
        for (int k = highest; k >= 3; --k)
            if (w[k] != 0) {
                last = k;
                break;
            }
        f.ir(0, last);
        break;
    }
    case elemType::SPOINT:
        f.i(0);
        break;
    case elemType::PLOTEL:
        f.ir(0, 2);
        break;
    case elemType::CQUAD:
        f.ir(0, 10);
        break;
    case elemType::CFASTP: case elemType::CFAST:
        c.setName("CFAST");
        f.ir(0, 1);
        if (w[2] == 1)
            f.text("PROP");
        else if (w[2] == 2)
            f.text("ELEM");
        else
            f.blank();
        for (int k = 3; k <= 7; ++k) f.idOrBlank(k);
        f.rr(8, 10);
        break;
    default:
        return false;
    }
    return true;
}

// The fields of the oriented line elements and of the shells; false for any
// other kind.
bool lineAndShellFields(int type, const int* w, cardFiller& f, scanBdf::card& c) {
    float unused;
    switch (type) {
    case elemType::CGAP:
        f.ir(0, 3);
        f.orientation(w[7], 4);
        if (w[8] >= 0) f.i(8);
        break;
    case elemType::CBAR: {
        // Up to PB, any word but 0 asks for its field (the orientation is
        // written whole anyway: a vector's flag or its "BGG" field follows
        // it). The offsets are reals: a negative zero, written "0." as any
        // zero, asks for no line of its own.
        int limit = 3;
        for (int k = 3; k <= 9; ++k)
            if (w[k] != 0) limit = k + 1;
        for (int k = 10; k <= 15; ++k)
            if (realOf(w[k]) != 0.0f) limit = k + 1;
        // A vector in basic ("BGG") or offsets in other systems keep the
        // OFFT field.
        if (!cardFiller::offtText(w[7]).empty() && limit < 8) limit = 8;
        f.ir(0, 3);
        if (static_cast<int>(c.getNbrFields()) >= limit) break;
        f.orientation(element::orientationForm(w[7]), 4);
        f.offt(w[7]);
        if (static_cast<int>(c.getNbrFields()) >= limit) break;
        f.ir(8, 9);
        if (static_cast<int>(c.getNbrFields()) >= limit) break;
        f.rr(10, 15);
        break;
    }
    case elemType::CBUSH:
        f.ir(0, 3);
        if (w[7] == -1) {
            f.blank();
            f.blank();
            f.blank();
        } else {
            f.orientation(w[7], 4);
        }
        // A CID of 0 (basic axes) is written, as for CGAP.
        if (w[8] >= 0)
            f.i(8);
        else
            f.blank();
        f.r(9);
        f.intOrBlank(10);
        f.rr(11, 13);
        break;
    case elemType::CBEND:
        f.ir(0, 3);
        // Flag 0: no orientation given, blank fields.
        if (w[7] == 0) {
            f.blank();
            f.blank();
            f.blank();
        } else {
            f.orientation(w[7], 4);
        }
        f.intOrBlank(12);
        break;
    case elemType::CQUAD8:
        f.ir(0, 9);
        f.thicknesses(10, 13);
        f.thetaOrMcid(14, element::get2DMatDirectType(w[14], unused) == 1);
        f.r(15);
        f.i(16);
        break;
    case elemType::CTRIA6:
        f.ir(0, 7);
        f.thetaOrMcid(8, element::get2DMatDirectType(w[8], unused) == 1);
        f.r(9);
        f.thicknesses(10, 12);
        f.i(13);
        break;
    case elemType::CQUAD4: case elemType::CQUADR:
        f.ir(0, 5);
        f.thetaOrMcid(6, w[8] != 2);
        f.r(7);
        f.shellThicknesses(4);
        break;
    case elemType::CBEAM: {
        int limit;
        if (w[5] != 0) {
            limit = 18;
        } else if (w[4] != 0) {
            limit = 17;
        } else {
            // PA and PB are integers, the offsets reals: an offset of
            // negative zero is a zero, a blank field.
            limit = 8;
            for (int k = 17; k >= 10; --k)
                if (k >= 12 ? realOf(w[k]) != 0.0f : w[k] != 0) {
                    limit = k - 1;
                    break;
                }
        }
        f.ir(0, 3);
        f.orientation(element::orientationForm(w[9]), 6);
        auto room = [&] { return static_cast<int>(c.getNbrFields()) < limit; };
        // A vector in basic ("BGG") or offsets in other systems keep the
        // OFFT field.
        if (room() || !cardFiller::offtText(w[9]).empty()) f.offt(w[9]);
        // A line of blank fields is no line to the reader of a deck: before
        // SA and SB, a line without PA, PB or any offset has its zero
        // offsets written, as a bar writes them.
        bool zeroOffsets = limit > 16 && w[10] <= 0 && w[11] <= 0;
        for (int k = 12; k <= 17; ++k)
            if (realOf(w[k]) != 0.0f) zeroOffsets = false;
        for (int k = 10; k <= 11 && room(); ++k) f.idOrBlank(k);
        for (int k = 12; k <= 17 && room(); ++k) {
            if (zeroOffsets || realOf(w[k]) != 0.0f)
                f.r(k);
            else
                f.blank();
        }
        for (int k = 4; k <= 5 && room(); ++k) {
            if (w[k] != 0)
                f.i(k);
            else
                f.blank();
        }
        break;
    }
    case elemType::CBUSH1D:
        f.ir(0, 3);
        f.intOrBlank(4);
        break;
    case elemType::CTRIA3: case elemType::CTRIAR:
        f.ir(0, 4);
        f.thetaOrMcid(5, w[8] != 2);
        f.r(6);
        f.blank();
        f.shellThicknesses(3);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

opfManip& operator<<(opfManip& opf, const element& in) {
    try {
        const int type = in.getType();
        const int* w = in.getWords();
        // One card serves every element a thread writes: a deck of millions
        // of elements reuses its name and field storage, and writers on
        // other threads keep cards of their own.
        thread_local threadOwned<scanBdf::card> tmpCardSlot;
        scanBdf::card& tmpCard = tmpCardSlot.get();
        tmpCard.initFields();
        tmpCard.setName(in.getTypeName());
        // Fasteners read from OP2 keep their first 11 words only.
        const int needed = type == elemType::CFASTP || type == elemType::CFAST ? 11 : element::getNbrWordsFromTypeId(type);
        if (needed > 0 && static_cast<int>(in.getNbrWords()) < needed)
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const element &in)",
                         "not enough words");
        cardFiller f{tmpCard, w};
        if (!pointElementFields(type, w, f, tmpCard) && !lineAndShellFields(type, w, f, tmpCard))
            DRAVIK_RAISE("dravik::operator<<(opfManip &opf,const element &in)",
                         "unknown element type");
        scanBdf::writeValues(opf, tmpCard);
        return opf;
    }
    DRAVIK_TRACE("dravik::operator<<(opfManip &opf,const element &in)")
}

} // namespace nastran
} // namespace dravik
