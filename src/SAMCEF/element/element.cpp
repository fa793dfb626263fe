/*
 * Holds an element as a type id and an owned array of 32-bit words, which the getters decode
 * afresh at each call. Bits of word 0 tell which optional attribute words are given, and the node
 * entries run from a start that depends on the type up to the end of the array. There a positive
 * entry is a corner node, a negative one another node, and zero is skipped. Node lists are handed
 * out through buffers that belong to the thread, not to the element.
 */
#include "SAMCEF/element/element.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "SAMCEF/element/wordCopy.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace samcef {

namespace {
// Indices count from zero. Everything from the start index to the end of the array is read as node
// entries, so the array length also decides how many there are.
const unsigned structNodeWord = 19;
const unsigned mecanoNodeWord = 20;
} // namespace

// Type -1, no words and a null pointer form the empty state, to which clear() and a move from the
// element return it.
element::element() : common::element(), type(-1), nbrWords(0), words(nullptr) {}

element::element(const element& in) : common::element(in), type(in.type), nbrWords(0), words(nullptr) {
    try {
        words = copyOfWords(in.words, in.nbrWords);
        nbrWords = in.nbrWords;
    }
    DRAVIK_TRACE("element::element(const element &in)")
}

element& element::operator=(const element& in) {
    try {
        if (this == &in) return *this;
        // Copied before this element changes, so that if the copy throws, the old words are still
        // in place.
        std::int32_t* fresh = copyOfWords(in.words, in.nbrWords);
        common::element::operator=(in);
        type = in.type;
        delete[] words;
        words = fresh;
        nbrWords = in.nbrWords;
        return *this;
    }
    DRAVIK_TRACE("element::operator=")
}

// The named parameter is an lvalue, so the base part is copied and the source keeps its own; only
// the word array changes hands.
element::element(element&& in) noexcept
    : common::element(in), type(in.type), nbrWords(in.nbrWords), words(in.words) {
    in.type = -1;
    in.nbrWords = 0;
    // Without this both destructors would delete the same array.
    in.words = nullptr;
}

element& element::operator=(element&& in) noexcept {
    // Without this test a self-move would delete the words and leave the element empty.
    if (this == &in) return *this;
    common::element::operator=(in);
    delete[] words;
    type = in.type;
    nbrWords = in.nbrWords;
    words = in.words;
    in.type = -1;
    in.nbrWords = 0;
    in.words = nullptr;
    return *this;
}

element::~element() {
    try {
        clear();
    }
    DRAVIK_DESTRUCTOR_TRACE("element::~element(void)")
}

void element::clear() {
    try {
        common::element::clear();
        type = -1;
        nbrWords = 0;
        delete[] words;
        // The destructor runs clear() again after an explicit call; the null pointer makes that
        // second delete[] harmless.
        words = nullptr;
    }
    DRAVIK_TRACE("void element::clear(void)")
}

// Does not carry old words over: a new size gives an array of zeros, and size 0 a null pointer.
// Asking for the current size changes nothing, so it cannot be used to zero the words.
void element::setNbrWords(unsigned n) {
    try {
        if (n == nbrWords) return;
        // Allocated before the old array is deleted, so a failed allocation leaves the element
        // unchanged.
        std::int32_t* fresh = n > 0 ? new std::int32_t[n]() : nullptr;
        delete[] words;
        words = fresh;
        nbrWords = n;
    }
    DRAVIK_TRACE("element::setNbrWords")
}

std::string element::getTypeName() const {
    try {
        return elemType::getNameFromId(type);
    }
    DRAVIK_TRACE("element::getTypeName")
}

bool element::isSamcefStructElement() const {
    try {
        return elemType::isSamcefStructElement(type);
    }
    DRAVIK_TRACE("element::isSamcefStructElement")
}

bool element::isSamcefMecanoElement() const {
    try {
        return elemType::isSamcefMecanoElement(type);
    }
    DRAVIK_TRACE("element::isSamcefMecanoElement")
}

bool element::isSamcefElement() const {
    try {
        return elemType::isSamcefElement(type);
    }
    DRAVIK_TRACE("element::isSamcefElement")
}

void element::checkTypeExists() const {
    try {
        if (!elemType::exists(type)) {
            dravik::out() << "type = " << type << std::endl;
            DRAVIK_RAISE("element::checkTypeExists", "The type does not exist.");
        }
    }
    DRAVIK_TRACE("element::checkTypeExists")
}

// The caller passes its own name so that the raise reports the method that was asked, not this
// helper.
unsigned element::firstNodeWord(const char* func, bool printType) const {
    if (elemType::isSamcefStructElement(type)) return structNodeWord;
    if (elemType::isSamcefMecanoElement(type)) return mecanoNodeWord;
    if (printType) dravik::out() << "element type = " << type << std::endl;
    DRAVIK_RAISE(func, "Unknown element type!");
}

namespace {
// The orientation node of a beam: its negative last entry.
bool hasOrientationNode(int type, unsigned nbrWords, const std::int32_t* words) {
    // The length test ensures that the last word is a node entry, and keeps nbrWords - 1 from
    // wrapping round when there are no words.
    return type == 1101 && nbrWords > structNodeWord && words[nbrWords - 1] < 0;
}

// Each thread has its own lists.
std::vector<int>& nodeList() {
    thread_local threadOwned<std::vector<int>> tmpNodesSlot;
    std::vector<int>& tmpNodes = tmpNodesSlot.get();
    return tmpNodes;
}

// Kept apart from nodeList() so that a pointer from getNodes() survives a call of getCornerNodes()
// on the same thread.
std::vector<int>& cornerList() {
    thread_local threadOwned<std::vector<int>> tmpNodesSlot;
    std::vector<int>& tmpNodes = tmpNodesSlot.get();
    return tmpNodes;
}
} // namespace

// Counts entries of both signs but leaves out the orientation node. For type 1101 with 7, 9, -12
// from word 19 on, three entries are non-zero and the result is 2.
int element::getNbrNodes() const {
    try {
        const unsigned first = firstNodeWord("element::getNbrNodes", true);
        int n = 0;
        for (unsigned k = first; k < nbrWords; ++k)
            if (words[k] != 0) ++n;
        if (hasOrientationNode(type, nbrWords, words)) --n;
        return n;
    }
    DRAVIK_TRACE("element::getNbrNodes")
}

int element::getNbrCornerNodes() const {
    try {
        const unsigned first = firstNodeWord("element::getNbrCornerNodes", true);
        int n = 0;
        // An orientation node needs no correction here, since its entry is negative and is not
        // counted.
        for (unsigned k = first; k < nbrWords; ++k)
            if (words[k] > 0) ++n;
        return n;
    }
    DRAVIK_TRACE("element::getNbrCornerNodes")
}

// The result points to getNbrNodes() ids in array order, without an end mark. It belongs to the
// calling thread's list, so the next getNodes() or getNode() there, on whichever element,
// overwrites it. Copy the ids to keep them longer.
const int* element::getNodes() const {
    try {
        std::vector<int>& tmpNodes = nodeList();
        tmpNodes.clear();
        const unsigned first = firstNodeWord("element::getNodes", false);
        for (unsigned k = first; k < nbrWords; ++k) {
            // Node ids are positive: the negation of INT_MIN has none.
            if (words[k] > 0) tmpNodes.push_back(words[k]);
            else if (words[k] < 0) tmpNodes.push_back(static_cast<int>(0u - static_cast<std::uint32_t>(words[k])));
        }
        // The orientation entry is non-zero and comes last, so it was the last one pushed and
        // pop_back() removes exactly that id.
        if (hasOrientationNode(type, nbrWords, words)) tmpNodes.pop_back();
        return tmpNodes.data();
    }
    DRAVIK_TRACE("element::getNodes")
}

// The pointer lasts until the next getCornerNodes() on this thread; getNbrCornerNodes() gives its
// length.
const int* element::getCornerNodes() const {
    try {
        std::vector<int>& tmpNodes = cornerList();
        tmpNodes.clear();
        const unsigned first = firstNodeWord("element::getCornerNodes", false);
        for (unsigned k = first; k < nbrWords; ++k)
            if (words[k] > 0) tmpNodes.push_back(words[k]);
        return tmpNodes.data();
    }
    DRAVIK_TRACE("element::getCornerNodes")
}

int element::getNode(int index) const {
    try {
        // The bound leaves out the orientation node, so its index is refused. Each call walks the
        // words once to count and again to fill the list, which makes getNodes() the better choice
        // for a loop.
        if (index < 0 || index >= getNbrNodes()) DRAVIK_RAISE("element::getNode", "invalid index!");
        return getNodes()[index];
    }
    DRAVIK_TRACE("element::getNode")
}

namespace {
// Dimension and general topology of the types that have them; false for
// the others.
bool shapeOf(int type, int& dim, int& topo) {
    // Both values follow from the offset to 1100: type 1104 has offset 4, which gives dimension 3
    // and topology 20005.
    if (type >= 1100 && type <= 1106) {
        static const int dims[7] = {0, 1, 2, 2, 3, 3, 3};
        dim = dims[type - 1100];
        topo = 20001 + (type - 1100);
        return true;
    }
    // Types 1301 and 1303 get topology 20002, the same as type 1101; the others here get 20000.
    // Only 1407 has dimension 0.
    if (type == 1200 || (type >= 1300 && type <= 1369) || (type >= 1401 && type <= 1407)) {
        dim = type == 1407 ? 0 : 1;
        topo = (type == 1301 || type == 1303) ? 20002 : 20000;
        return true;
    }
    return false;
}
} // namespace

int element::getDim() const {
    try {
        // Left unset by shapeOf when it returns false, so they may be read only after the test.
        int dim, topo;
        if (!shapeOf(type, dim, topo)) DRAVIK_RAISE("element::getDim", "Unknown element type!");
        return dim;
    }
    DRAVIK_TRACE("element::getDim")
}

int element::getGeneralTopology() const {
    try {
        int dim, topo;
        if (!shapeOf(type, dim, topo)) DRAVIK_RAISE("element::getGeneralTopology", "Unknown element type!");
        return topo;
    }
    DRAVIK_TRACE("element::getGeneralTopology")
}

// The length is tested first because words is null in an empty element; an array that reaches word
// k also has the flag word.
bool element::given(std::int32_t bit, unsigned k) const {
    return nbrWords > k && (words[0] & bit) != 0;
}

// Both families keep the value in word 15 but flag it with different bits, so the type has to be
// tested before the flag. A result of -1 means not given, and a stored -1 looks the same.
int element::getAttr1() const {
    try {
        if (isSamcefStructElement() && given(0x4000, 15)) return words[15];
        if (isSamcefMecanoElement() && given(0x10000, 15)) return words[15];
        return -1;
    }
    DRAVIK_TRACE("element::getAttr1")
}

int element::getAttr2() const {
    try {
        if (isSamcefStructElement() && given(0x8000, 16)) return words[16];
        if (isSamcefMecanoElement() && given(0x20000, 16)) return words[16];
        return -1;
    }
    DRAVIK_TRACE("element::getAttr2")
}

namespace {
// Takes over the bit pattern instead of converting the number: the word 0x3F800000 becomes 1.0f,
// where a cast would give 1065353216.0f.
float realOf(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
} // namespace

// A result of 0 can mean a stored zero, a value not given or a type that is not structural.
float element::getExce1() const {
    try {
        return isSamcefStructElement() && given(0x1000, 13) ? realOf(words[13]) : 0.0f;
    }
    DRAVIK_TRACE("element::getExce1")
}

float element::getExce2() const {
    try {
        return isSamcefStructElement() && given(0x2000, 14) ? realOf(words[14]) : 0.0f;
    }
    DRAVIK_TRACE("element::getExce2")
}

// The database argument is not used; the id comes from the element's own words.
int element::getLaminateId(const common::dataBase&) const {
    try {
        return isSamcefStructElement() && given(0x10, 5) ? words[5] : -1;
    }
    DRAVIK_TRACE("element::getLaminateId")
}

void element::write(std::ostream& os) const {
    try {
        // An element without words shows the flag word 0.
        const std::int32_t flags = nbrWords > 0 ? words[0] : 0;
        os << "Element with id " << id << " and type " << type << " and flags "
           << inForm(static_cast<std::uint32_t>(flags), std::ios::hex) << std::endl;
        os << " and flags " << flags << std::endl;
        for (unsigned i = 0; i < nbrWords; ++i) {
            const std::uint32_t w = static_cast<std::uint32_t>(words[i]);
            char chars[5] = {0, 0, 0, 0, 0};
            // Takes the lowest byte first and stops at a zero byte, so 0x00004241 shows as AB. The
            // fifth char stays zero to end a text of four.
            for (int b = 0; b < 4; ++b) {
                const char ch = static_cast<char>((w >> (8 * b)) & 0xFFu);
                if (ch == 0) break;
                chars[b] = ch;
            }
            // Nothing in a word tells its kind, so each is shown as integer, text and real side by
            // side.
            os << inField(12, i) << inField(12, words[i]) << inField(12, chars)
               << inField(20, static_cast<double>(realOf(words[i]))) << std::endl;
        }
    }
    DRAVIK_TRACE("element::write(ostream &os)")
}

} // namespace samcef
} // namespace dravik
