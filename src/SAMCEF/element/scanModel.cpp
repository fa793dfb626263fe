#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"

namespace dravik {
namespace samcef {

namespace {

using value = scanDat::value;

const char* const funcMAI = "element::scanSamcefMAI";

// A one-shot warning: printed the first time only, for the whole process.
struct warning {
    const char* text;
    bool firstHere;
    void print() {
        if (!firstHere) return;
        std::cout << text << std::endl;
        firstHere = false;
    }
};

warning attCount{"WARNING: maximum two ATT parameter values considered in .MAI command.", true};
warning matType{"WARNING: in .AEL, material is identified by one string or one integer.", true};
warning framType{"WARNING: in .AEL, frames must be identified by integers.", true};
warning locaType{"WARNING: in .AEL, LOCA parameters must be integers.", true};
warning thetType{"WARNING: in .AEL, THETA parameters must be real.", true};
warning axe2Type{"WARNING: in .AEL, AX2 parameters must be real.", true};
warning exceType{"WARNING: in .AEL, EXCE parameters must be real.", true};
warning lamType{"WARNING: in .ETA, LAM parameters must be integers.", true};
warning angType{"WARNING: in .ETA, ANG parameters must be real.", true};
warning dirType{"WARNING: in .ETA, DIR parameters must be integers.", true};
warning matCount{"WARNING: maximum four MAT parameter values considered in .AEL command.", true};
warning lamCount{"WARNING: maximum one LAM parameter value considered in .ETA command.", true};
warning angCount{"WARNING: maximum one ANG parameter value considered in .ETA command.", true};
warning dirCount{"WARNING: maximum two DIR parameter values considered in .ETA command.", true};
warning framCount{"WARNING: maximum one FRAM parameter value considered in .AEL command.", true};
warning locaCount{"WARNING: maximum one LOCA parameter value considered in .AEL command.", true};
warning thetCount{"WARNING: maximum one THET parameter value considered in .AEL command.", true};
warning axe2Count{"WARNING: maximum one AXE2 parameter value considered in .AEL command.", true};
warning exceCount{"WARNING: maximum two EXCE parameter values considered in .AEL command.", true};

bool is(const value& tok, const char* keyword) { return tok.isIdent() && tok == std::string(keyword); }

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

// The values of one property and where they go.
struct property {
    std::vector<std::int32_t> values;
    unsigned firstWord;
    unsigned capacity;
    std::int32_t firstBit;
    warning* count;
};

} // namespace

void element::scanSamcefMAI(dataBase& db, instructionMap& mai, instructionMap& eta, instructionMap& cap,
                            instructionMap& ael, std::map<int, scanDat::value>& hypotheses,
                            const std::multimap<std::string, int>& matNameAndIds) {
    int reading = -999;
    try {
        try {
            element scratch;
            value current;
            int elemId = -999;
            std::vector<int> attributes, nodes;
            for (const auto& entity : mai) {
                reading = entity.first;
                scratch.clear();
                // Each entity starts afresh: nothing of the element read before
                // it is taken over.
                attributes.clear();
                nodes.clear();
                for (const value& tok : entity.second) {
                    if (tok.isIdent()) {
                        if (is(tok, "ATT")) attributes.clear();
                        if (is(tok, "N")) nodes.clear();
                        current = tok;
                        continue;
                    }
                    if (is(current, "I")) {
                        if (!tok.isInteger()) DRAVIK_RAISE(funcMAI, "expected integer after I parameter");
                        elemId = static_cast<int>(tok);
                    } else if (is(current, "ATT")) {
                        if (!tok.isInteger()) DRAVIK_RAISE(funcMAI, "expected integers after ATT parameter");
                        attributes.push_back(static_cast<int>(tok));
                    } else if (is(current, "N")) {
                        if (!tok.isInteger()) DRAVIK_RAISE(funcMAI, "expected integers after N parameter");
                        nodes.push_back(static_cast<int>(tok));
                    }
                }

                scratch.type = elemType::getSamcefElemTopo(nodes);
                scratch.id = elemId;
                const unsigned nbrProp = static_cast<unsigned>(samcefData::getStructPropNbrWords());
                scratch.setNbrWords(nbrProp + 1 + static_cast<unsigned>(nodes.size()));
                std::int32_t* w = scratch.words;
                w[0] = 0;
                if (attributes.size() > 2) attCount.print();
                if (!attributes.empty()) {
                    w[0] |= 0x4000;
                    w[15] = attributes[0];
                }
                if (attributes.size() > 1) {
                    w[0] |= 0x8000;
                    w[16] = attributes[1];
                }
                w[nbrProp] = static_cast<std::int32_t>(nodes.size());
                for (std::size_t k = 0; k < nodes.size(); ++k) w[nbrProp + 1 + k] = nodes[k];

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
                            current = tok;
                            continue;
                        }
                        if (command == 0) {
                            if (is(current, "LAM")) integerValue(tok, lam, lamType);
                            else if (is(current, "DIR")) integerValue(tok, dir, dirType);
                            else if (is(current, "ANG")) floatValue(tok, ang, angType);
                        } else if (command == 2) {
                            if (is(current, "MAT")) {
                                if (tok.isString()) {
                                    const std::string name = static_cast<const char*>(tok);
                                    const auto it = matNameAndIds.find(name);
                                    if (it == matNameAndIds.end())
                                        std::cout << "WARNING: no material named \"" << name << "\" for element "
                                                  << elemId << ": material id 0 kept." << std::endl;
                                    mat.values.push_back(it == matNameAndIds.end() ? 0 : it->second);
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
                    w[17] = samcefData::getHypIdFromName(static_cast<const char*>(hyp->second));
                }

                db.getElements()[elemId] = scratch;
            }
        } catch (...) {
            // A deck holds many elements: say which one was refused.
            err::flushStdStreams();
            std::cout << "   in the definition of element " << reading << std::endl;
            throw;
        }
    }
    DRAVIK_TRACE("element::scanSamcefMAI")
}

} // namespace samcef
} // namespace dravik
