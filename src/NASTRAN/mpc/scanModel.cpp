#include <cctype>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/scanBdf/cardWords.hpp"

namespace dravik {
namespace nastran {

using cardWords::intField;
using cardWords::realField;
using cardWords::upperText;

namespace {

using mpcType = mpc::mpcType;

typedef scanBdf::card card;

// A rejected card: the reason, then the skipping line with the id when
// field 0 holds one.
void skip(const card& c, const char* kind, const char* reason) {
    dravik::out() << reason << std::endl;
    dravik::out() << "      Skipping " << kind;
    if (c[0].isInteger()) dravik::out() << " with ID = " << static_cast<int>(c[0]);
    dravik::out() << std::endl;
}

// The words of the rigid elements and MPC sets whose lists vary: the words
// go to intList, fieldsCounter is the number of fields up to the last one
// not blank. The readers of the cards that may be passed over answer false
// for a card passed over (with its lines).
void rbe1Words(const card& c, unsigned fieldsCounter, std::vector<int>& intList) {
    intList.push_back(intField(c, 0));
    unsigned pos = 1;
    // Pairs of two integers, blank pairs passed over; any other
    // pair ends the list.
    auto pairs = [&](bool stopAtText) {
        while (pos + 1 < fieldsCounter && !c[pos].isReal() &&
               !(stopAtText && c[pos + 1].isChar())) {
            if (c[pos].isInteger() && c[pos + 1].isInteger()) {
                intList.push_back(intField(c, pos));
                intList.push_back(intField(c, pos + 1));
            } else if (!(c[pos].isVoid() && c[pos + 1].isVoid())) {
                break;
            }
            pos += 2;
        }
    };
    pairs(true);
    intList.push_back(-2);
    intList.push_back(-2);
    // The UM field, whatever its text.
    if (c[pos + 1].isChar()) {
        pos += 2;
        pairs(false);
    }
    intList.push_back(-1);
    intList.push_back(-1);
    while (pos < fieldsCounter && !c[pos].isReal()) ++pos;
    if (c[pos].isReal()) intList.push_back(realField(c, pos));
}

bool rbe2Words(const card& c, unsigned fieldsCounter, std::vector<int>& intList) {
    if (fieldsCounter <= 3) {
        skip(c, "RBE2", "      (number of fields in RBE2 card is too small)");
        return false;
    }
    const unsigned last = fieldsCounter - 1;
    if (c[last].isReal()) {
        for (unsigned i = 0; i < last; ++i) intList.push_back(intField(c, i));
        intList.push_back(-1);
        intList.push_back(realField(c, last));
    } else if (c[last].isInteger()) {
        for (unsigned i = 0; i <= last; ++i) intList.push_back(intField(c, i));
        intList.push_back(-1);
    } else {
        skip(c, "RBE2", "      (unexpected last field in RBE2 card)");
        return false;
    }
    return true;
}

bool rbe3Words(const card& c, unsigned fieldsCounter, std::vector<int>& intList) {
    int posUM = -1, posALPHA = -1;
    for (unsigned i = 0; i < fieldsCounter; ++i) {
        if (!c[i].isChar()) continue;
        const std::string t = upperText(c, i);
        if (t.find("UM") != std::string::npos) {
            if (i % 8 != 0) {
                skip(c, "RBE3", "      (unexpected position for UM field)");
                return false;
            }
            if (posUM >= 0) {
                skip(c, "RBE3", "      (only one UM field is allowed)");
                return false;
            }
            posUM = static_cast<int>(i);
        } else if (t.find("ALPHA") != std::string::npos) {
            if (i % 8 != 0) {
                skip(c, "RBE3", "      (unexpected position for ALPHA field)");
                return false;
            }
            if (posALPHA >= 0) {
                skip(c, "RBE3", "      (only one ALPHA field is allowed)");
                return false;
            }
            posALPHA = static_cast<int>(i);
            if (i + 1 >= fieldsCounter) {
                skip(c, "RBE3", "      (ALPHA must be followed by a real field)");
                return false;
            }
        }
    }
    if (posALPHA >= 0 && posALPHA < posUM) {
        skip(c, "RBE3", "      (UM must be before ALPHA)");
        return false;
    }
    intList.push_back(intField(c, 0));
    intList.push_back(intField(c, 2));
    intList.push_back(intField(c, 3));
    const unsigned endW = static_cast<unsigned>(
        posUM >= 0 ? posUM : posALPHA >= 0 ? posALPHA : static_cast<int>(fieldsCounter));
    unsigned i = 4;
    while (i < endW) {
        if (c[i].isVoid()) break;
        intList.push_back(realField(c, i++));
        for (; i < endW && (c[i].isInteger() || c[i].isVoid()); ++i)
            if (c[i].isInteger()) intList.push_back(intField(c, i));
        intList.push_back(-1);
    }
    intList.push_back(-2);
    if (posUM >= 0) {
        const unsigned endUM =
            posALPHA >= 0 ? static_cast<unsigned>(posALPHA) : fieldsCounter;
        for (i = static_cast<unsigned>(posUM) + 1;
             i < endUM && (c[i].isInteger() || c[i].isVoid()); ++i)
            if (c[i].isInteger()) intList.push_back(intField(c, i));
    }
    intList.push_back(-3);
    if (posALPHA >= 0) intList.push_back(realField(c, static_cast<unsigned>(posALPHA) + 1));
    return true;
}

bool mpcWords(const card& c, unsigned N, std::vector<int>& intList) {
    // Two terms a line, in fields 1-3 and 4-6 of its eight.
    unsigned v = N / 4;
    if (v > 0 && c[4 * v - 4].isVoid()) --v;
    if (v == 0) {
        skip(c, "MPC", "      (no term in MPC card)");
        return false;
    }
    intList.push_back(intField(c, 0));
    for (unsigned i = 0; i < 4 * v; ++i) {
        switch (i % 8) {
        case 3:
        case 6:
            intList.push_back(realField(c, i));
            break;
        case 1:
        case 2:
        case 4:
        case 5:
            intList.push_back(intField(c, i));
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

void mpc::scanBdfCard(mpcMap& mpcs, rbeMap& rbes, const scanBdf::card& c) {
    try {
        mpc m;
        std::vector<int> intList;
        const std::string& name = c.getName();
        const unsigned N = c.getNbrFields();
        unsigned fieldsCounter = N;
        while (fieldsCounter > 0 && c[fieldsCounter - 1].isVoid()) --fieldsCounter;
        const int kind = mpcType::getIdFromName(name);
        if (kind < 0) return;
        m.type = kind;
        // The words of these kinds close their lists with negative markers:
        // a negative id or component would be read as one of them.
        if (kind == mpcType::RBE1 || kind == mpcType::RBE2 || kind == mpcType::RBE3 ||
            kind == mpcType::MPCADD)
            for (unsigned i = 0; i < fieldsCounter; ++i)
                if (c[i].isInteger() && static_cast<int>(c[i]) < 0) {
                    skip(c, name.c_str(), "      (negative id or component)");
                    return;
                }

        switch (kind) {
        case mpcType::RROD:
        case mpcType::RBAR: {
            // Fixed positions, blank giving 0. A real or a text where an id
            // or a component is expected is refused: taken as 0 it would
            // silently join the element to another grid point.
            // ALPHA given as an integer keeps its value.
            const unsigned nw = kind == mpcType::RROD ? 6 : 8;
            for (unsigned i = 0; i + 1 < nw; ++i) intList.push_back(intField(c, i));
            const scanBdf::value& alpha = c[nw - 1];
            intList.push_back(alpha.isInteger()
                                  ? cardWords::realBits(static_cast<float>(static_cast<int>(alpha)))
                                  : realField(c, nw - 1));
            break;
        }
        case mpcType::RBE1:
            rbe1Words(c, fieldsCounter, intList);
            break;
        case mpcType::RBE2:
            if (!rbe2Words(c, fieldsCounter, intList)) return;
            break;
        case mpcType::RBE3:
            if (!rbe3Words(c, fieldsCounter, intList)) return;
            break;
        case mpcType::MPC:
            if (!mpcWords(c, N, intList)) return;
            break;
        case mpcType::MPCADD:
            for (unsigned i = 0; i < fieldsCounter; ++i) intList.push_back(intField(c, i));
            intList.push_back(-1);
            break;
        default:
            return;
        }

        m.setNbrWords(static_cast<unsigned>(intList.size()));
        std::copy(intList.begin(), intList.end(), m.words);
        m.id = m.words[0];
        if (kind == mpcType::MPC || kind == mpcType::MPCADD)
            mpcs.insert(std::make_pair(m.id, m));
        else
            rbes[m.id] = m;
    }
    DRAVIK_TRACE("mpc::scanBdfCard")
}

} // namespace nastran
} // namespace dravik
