#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"
#include "SAMCEF/scanDat/warning.hpp"

namespace dravik {
namespace samcef {

namespace {

using value = scanDat::value;

const char* const funcMAI = "element::scanSamcefMAI";

// The readers' warnings, each printed once in the life of the process.
using warning = oneShotWarning;

warning attCount{"WARNING: maximum two ATT parameter values considered in .MAI command."};
warning matType{"WARNING: in .AEL, material is identified by one string or one integer."};
warning framType{"WARNING: in .AEL, frames must be identified by integers."};
warning locaType{"WARNING: in .AEL, LOCA parameters must be integers."};
warning thetType{"WARNING: in .AEL, THETA parameters must be real."};
warning axe2Type{"WARNING: in .AEL, AX2 parameters must be real."};
warning exceType{"WARNING: in .AEL, EXCE parameters must be real."};
warning lamType{"WARNING: in .ETA, LAM parameters must be integers."};
warning angType{"WARNING: in .ETA, ANG parameters must be real."};
warning dirType{"WARNING: in .ETA, DIR parameters must be integers."};
warning matCount{"WARNING: maximum four MAT parameter values considered in .AEL command."};
warning lamCount{"WARNING: maximum one LAM parameter value considered in .ETA command."};
warning angCount{"WARNING: maximum one ANG parameter value considered in .ETA command."};
warning dirCount{"WARNING: maximum two DIR parameter values considered in .ETA command."};
warning framCount{"WARNING: maximum one FRAM parameter value considered in .AEL command."};
warning locaCount{"WARNING: maximum one LOCA parameter value considered in .AEL command."};
warning thetCount{"WARNING: maximum one THET parameter value considered in .AEL command."};
warning axe2Count{"WARNING: maximum one AXE2 parameter value considered in .AEL command."};
warning exceCount{"WARNING: maximum two EXCE parameter values considered in .AEL command."};

// The keyword's length is known where it is written: no scan of it per token.
template <std::size_t N>
bool is(const value& tok, const char (&keyword)[N]) {
    return tok.isIdent() && tok.getText() == std::string_view(keyword, N - 1);
}
template <std::size_t N>
bool is(const value* tok, const char (&keyword)[N]) {
    return is(*tok, keyword);
}

// A value after the I, ATT or N keyword of an element instruction: the
// element id, one of its attributes or one of its nodes, each an integer.
void takeElementInteger(const value* current, const value& tok, const char* func, int& elemId,
                        std::vector<int>& attributes, std::vector<int>& nodes) {
    if (is(current, "I")) {
        if (!tok.isInteger()) DRAVIK_RAISE(func, "expected integer after I parameter");
        elemId = static_cast<int>(tok);
    } else if (is(current, "ATT")) {
        if (!tok.isInteger()) DRAVIK_RAISE(func, "expected integers after ATT parameter");
        attributes.push_back(static_cast<int>(tok));
    } else if (is(current, "N")) {
        if (!tok.isInteger()) DRAVIK_RAISE(func, "expected integers after N parameter");
        nodes.push_back(static_cast<int>(tok));
    }
}

bool isNamed(const value* tok, const char* keyword) { return tok->isIdent() && tok->getText() == keyword; }

// The keyword in force before the first one of a deck.
const value noKeyword;

// A real value, or an integer written without its point: its value is
// taken as a real rather than dropped.
bool realValue(const value& tok, float& out) {
    if (tok.isReal()) {
        out = static_cast<float>(tok);
        return true;
    }
    if (tok.isInteger()) {
        out = static_cast<float>(static_cast<int>(tok));
        return true;
    }
    return false;
}

std::int32_t bitsOf(float f) {
    std::int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// The words of an element whose property block has nbrProp words: the flag
// word, the first two attributes (flagged by attBit and the bit after it,
// more than two warned of) and the connectivity behind the block.
std::int32_t* headWords(element& e, unsigned nbrProp, const std::vector<int>& attributes,
                        const std::vector<int>& nodes, std::int32_t attBit, warning& tooMany) {
    e.setNbrWords(nbrProp + 1 + static_cast<unsigned>(nodes.size()));
    std::int32_t* w = e.getWords();
    w[0] = 0;
    if (attributes.size() > 2) tooMany.print();
    for (std::size_t k = 0; k < 2 && k < attributes.size(); ++k) {
        w[0] |= attBit << k;
        w[15 + k] = attributes[k];
    }
    w[nbrProp] = static_cast<std::int32_t>(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k) w[nbrProp + 1 + k] = nodes[k];
    return w;
}

// The values of one property and where they go.
struct property {
    std::vector<std::int32_t> values;
    unsigned firstWord;
    unsigned capacity;
    std::int32_t firstBit;
    warning* count;
};

} // namespace

void element::scanSamcefMAI(dataBase& db, const scanDat::entityStore& mai, instructionMap& eta, instructionMap& cap,
                            instructionMap& ael, std::map<int, scanDat::value>& hypotheses,
                            const std::multimap<std::string, int>& matNameAndIds) {
    try {
        element scratch;
        // The last keyword read; it points into the instructions.
        const value* current = &noKeyword;
        int elemId = -999;
        std::vector<int> attributes, nodes;
        std::set<std::string> unknownMaterials;
        // The tokens of the entities before the previous one, where the
        // last keyword may stand, are given back as the elements are made:
        // they do not both take their whole room.
        const scanDat::entityStore::entry* previous = nullptr;
        for (const auto& entity : mai) {
            if (previous != nullptr) mai.releaseBefore(previous);
            previous = &entity;
            scratch.clear();
            // Each entity starts afresh: nothing of the element read before
            // it is taken over.
            attributes.clear();
            nodes.clear();
            for (const value& tok : entity.second) {
                if (tok.isIdent()) {
                    if (is(tok, "ATT")) attributes.clear();
                    if (is(tok, "N")) nodes.clear();
                    current = &tok;
                    continue;
                }
                takeElementInteger(current, tok, funcMAI, elemId, attributes, nodes);
            }

            // The node list alone does not tell which element of the deck
            // gives no kind: the refusal names it.
            try {
                scratch.type = elemType::getSamcefElemTopo(nodes);
            }
            DRAVIK_TRACE_MSG(funcMAI, ("unexpected number of corner nodes of element " +
                                       std::to_string(elemId) + " in .MAI command")
                                          .c_str())
            scratch.id = elemId;
            std::int32_t* w = headWords(scratch, static_cast<unsigned>(samcefData::getStructPropNbrWords()),
                                        attributes, nodes, 0x4000, attCount);

            property mat{{}, 1, 4, 0x1, &matCount}, lam{{}, 5, 1, 0x10, &lamCount}, ang{{}, 6, 1, 0x20, &angCount},
                dir{{}, 7, 2, 0x40, &dirCount}, fram{{}, 9, 1, 0x100, &framCount},
                loca{{}, 10, 1, 0x200, &locaCount}, thet{{}, 11, 1, 0x400, &thetCount},
                axe2{{}, 12, 1, 0x800, &axe2Count}, exce{{}, 13, 2, 0x1000, &exceCount};

            const auto integerValue = [](const value& tok, property& p, warning& typeWarning) {
                if (tok.isInteger())
                    p.values.push_back(static_cast<int>(tok));
                else
                    typeWarning.print();
            };
            const auto floatValue = [](const value& tok, property& p, warning& typeWarning) {
                float f;
                if (realValue(tok, f))
                    p.values.push_back(bitsOf(f));
                else
                    typeWarning.print();
            };

            for (int command = 0; command < 3; ++command) {
                instructionMap& m = command == 0 ? eta : (command == 1 ? cap : ael);
                const auto found = m.find(elemId);
                if (found == m.end()) continue;
                for (const value& tok : found->second) {
                    if (tok.isIdent()) {
                        current = &tok;
                        continue;
                    }
                    if (command == 0) {
                        if (is(current, "LAM")) integerValue(tok, lam, lamType);
                        else if (is(current, "DIR")) integerValue(tok, dir, dirType);
                        else if (is(current, "ANG")) floatValue(tok, ang, angType);
                    } else if (command == 2) {
                        if (is(current, "MAT")) {
                            if (tok.isString()) {
                                // The id registered first under the name; 0,
                                // said, when no material has it.
                                const std::string name = static_cast<const char*>(tok);
                                const auto it = matNameAndIds.lower_bound(name);
                                const bool known = it != matNameAndIds.end() && it->first == name;
                                // One line per name, however many elements
                                // name it.
                                if (!known && unknownMaterials.insert(name).second)
                                    dravik::out() << "WARNING: in .AEL, no material is named '" << name
                                                  << "' (first named by element " << elemId
                                                  << "): material 0 is kept." << std::endl;
                                mat.values.push_back(known ? it->second : 0);
                            } else if (tok.isInteger()) {
                                mat.values.push_back(static_cast<int>(tok));
                            } else {
                                matType.print();
                            }
                        } else if (is(current, "FRAM")) integerValue(tok, fram, framType);
                        else if (is(current, "LOCA")) integerValue(tok, loca, locaType);
                        else if (is(current, "THET")) floatValue(tok, thet, thetType);
                        else if (is(current, "AXE2")) floatValue(tok, axe2, axe2Type);
                        else if (is(current, "EXCE") || is(current, "EXC")) floatValue(tok, exce, exceType);
                    }
                }
            }

            for (property* p : {&mat, &lam, &ang, &dir, &fram, &loca, &thet, &axe2, &exce}) {
                if (p->values.empty()) continue;
                if (p->values.size() > p->capacity) p->count->print();
                for (unsigned k = 0; k < p->capacity && k < p->values.size(); ++k) {
                    w[0] |= p->firstBit << k;
                    w[p->firstWord + k] = p->values[k];
                }
            }

            const auto hyp = hypotheses.find(elemId);
            if (hyp != hypotheses.end()) {
                w[0] |= 0x10000;
                // An element named before any word of the first ".HYP" instruction
                // has a hypothesis token without text: the unknown hypothesis.
                w[17] = samcefData::getHypIdFromName(std::string(hyp->second.getText()));
            }

            // An element defined again replaces the one held.
            db.getElements().insert_or_assign(elemId, std::move(scratch));
        }
    }
    DRAVIK_TRACE("element::scanSamcefMAI")
}

namespace {

const char* const funcMCE = "element::scanSamcefMCE";

warning mceAtt{"WARNING: maximum two attributes attributed to element."};

// One ".MCC" value keyword: its word, its flag bit and its kind.
struct mccKeyword {
    const char* name;
    unsigned word;
    std::int32_t bit;
    char kind;  // 'f' FRM1, 'i' integer, 'r' real
    warning count;
};

} // namespace

void element::scanSamcefMCE(dataBase& db, instructionMap& mce, instructionMap& mcc) {
    static mccKeyword keywords[14] = {
        {"FRM1", 1, 0x1, 'f', {"WARNING: maximum one FRM1 parameter value considered .MCC command."}},
        {"EL1", 2, 0x8, 'i',
         {"Warning from element::scanSamcefMCE :\n   EL1 parameter of .MCC command not taken into account."}},
        {"AXE1", 6, 0x80, 'i', {"WARNING: maximum one AXE1 parameter value considered .MCC command."}},
        {"AXE2", 7, 0x100, 'i', {"WARNING: maximum one AXE2 parameter value considered .MCC command."}},
        {"PHI", 3, 0x10, 'r', {"WARNING: maximum one PHI parameter value considered .MCC command."}},
        {"THET", 4, 0x20, 'r', {"WARNING: maximum one THET parameter value considered .MCC command."}},
        {"PSI", 5, 0x40, 'r', {"WARNING: maximum one PSI parameter value considered .MCC command."}},
        {"V11", 8, 0x200, 'r', {"WARNING: maximum one V11 parameter value considered .MCC command."}},
        {"V12", 9, 0x400, 'r', {"WARNING: maximum one V12 parameter value considered .MCC command."}},
        {"V13", 10, 0x800, 'r', {"WARNING: maximum one V13 parameter value considered .MCC command."}},
        {"V21", 11, 0x1000, 'r', {"WARNING: maximum one V21 parameter value considered .MCC command."}},
        {"V22", 12, 0x2000, 'r', {"WARNING: maximum one V22 parameter value considered .MCC command."}},
        {"V23", 13, 0x4000, 'r', {"WARNING: maximum one V23 parameter value considered .MCC command."}},
        {"LOCA", 14, 0x8000, 'r', {"WARNING: maximum one LOCA parameter value considered .MCC command."}}};
    try {
        element scratch;
        // The last keyword read; it points into the instructions.
        const value* current = &noKeyword;
        int elemId = -999;
        std::vector<int> attributes, nodes;
        std::vector<std::int32_t> lists[14];
        for (const auto& entity : mce) {
            scratch.clear();
            scratch.type = 1200;
            // Each entity starts afresh: nothing of the element read before
            // it is taken over.
            attributes.clear();
            nodes.clear();
            const value* kind = nullptr;
            for (const value& tok : entity.second) {
                if (tok.isIdent()) {
                    if (is(tok, "ATT")) {
                        attributes.clear();
                    } else if (is(tok, "N")) {
                        nodes.clear();
                    } else if (!is(tok, "I")) {
                        kind = &tok;
                        scratch.type = elemType::getIdFromName("MCE_" + std::string(tok.getText()));
                    }
                    current = &tok;
                    continue;
                }
                takeElementInteger(current, tok, funcMCE, elemId, attributes, nodes);
            }
            // The later kind word decides. One that no type has would leave
            // an element that no query of the model can answer: it is
            // refused here, where the element and the word are known.
            if (scratch.type == elemType::unknownId)
                DRAVIK_RAISE(funcMCE, "unknown kind \"" + std::string(kind->getText()) +
                                          "\" of element " + std::to_string(elemId) +
                                          " in .MCE command");

            scratch.id = elemId;
            std::int32_t* w = headWords(scratch, static_cast<unsigned>(samcefData::getMecanoPropNbrWords()),
                                        attributes, nodes, 0x10000, mceAtt);

            for (auto& l : lists) l.clear();
            bool bush = false, stiffness = false;
            const auto found = mcc.find(elemId);
            if (found != mcc.end()) {
                for (const value& tok : found->second) {
                    if (tok.isIdent()) {
                        current = &tok;
                        if (is(tok, "BUSH")) bush = true;
                        continue;
                    }
                    if (is(current, "KRR") || is(current, "KTR") || is(current, "CRR") || is(current, "CTR")) {
                        stiffness = true;
                        continue;
                    }
                    for (int k = 0; k < 14; ++k) {
                        if (!isNamed(current, keywords[k].name)) continue;
                        if (keywords[k].kind == 'f') {
                            if (tok.isInteger()) {
                                lists[k].push_back(static_cast<int>(tok));
                            } else {
                                // A frame id written as a real is rounded up from .8.
                                const double d = static_cast<double>(tok) + 0.2;
                                if (!(d > -2147483648.0 && d < 2147483648.0))
                                    DRAVIK_RAISE(funcMCE, "invalid FRM1 value.");
                                lists[k].push_back(static_cast<int>(d));
                            }
                        } else if (keywords[k].kind == 'i') {
                            lists[k].push_back(static_cast<int>(tok));
                        } else {
                            lists[k].push_back(bitsOf(static_cast<float>(tok)));
                        }
                    }
                }
            }
            w[17] = bush ? 1 : 0;
            if (bush) w[0] |= 0x40000;
            w[18] = bush && stiffness ? 1 : 0;
            if (bush && stiffness) w[0] |= 0x80000;
            for (int k = 0; k < 14; ++k) {
                const std::size_t limit = keywords[k].word == 2 ? 1 : 2;
                if (lists[k].size() >= limit) keywords[k].count.print();
                if (lists[k].empty()) continue;
                w[0] |= keywords[k].bit;
                w[keywords[k].word] = lists[k][0];
            }

            // An element defined again replaces the one held.
            db.getElements().insert_or_assign(elemId, std::move(scratch));
        }
    }
    DRAVIK_TRACE("element::scanSamcefMCE")
}

void element::scanSamcef(dataBase& db, instructionMap& mce, instructionMap& mcc, const scanDat::entityStore& mai,
                         instructionMap& eta, instructionMap& cap, instructionMap& ael,
                         std::map<int, scanDat::value>& hypotheses,
                         const std::multimap<std::string, int>& matNameAndIds) {
    try {
        scanSamcefMAI(db, mai, eta, cap, ael, hypotheses, matNameAndIds);
        scanSamcefMCE(db, mce, mcc);
        // Merged once here rather than by the first lookup of a const query.
        db.getElements().finish();
    }
    DRAVIK_TRACE("element::scanSamcef")
}

} // namespace samcef
} // namespace dravik
