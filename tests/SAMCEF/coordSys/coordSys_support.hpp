#ifndef PELOMARIX_TESTS_SAMCEF_COORDSYS_COORDSYS_SUPPORT_HPP
#define PELOMARIX_TESTS_SAMCEF_COORDSYS_COORDSYS_SUPPORT_HPP

// Frames for the tests, made from deck text: the ".FRA" instructions of a
// deck are tokenized and filed by the integer that follows "I", as the deck
// scanner files them, then read into a Samcef database.

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "SAMCEF/coordSys/coordSys.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace testing_support {

using dravik::algebra::vector3;
using samcefFrame = dravik::samcef::coordSys;
using samcefDb = dravik::samcef::dataBase;
using token = dravik::samcef::scanDat::value;
using tokenLists = std::map<int, std::vector<token>>;

// The instructions of the ".FRA" lines (a line each, continuation lines
// joined with "$"), filed by id.
inline tokenLists fraLists(const std::vector<std::string>& lines) {
    std::deque<token> pending;
    for (std::string l : lines) token::getWords(l, pending);
    tokenLists lists;
    std::vector<token> instr;
    for (const token& t : pending) {
        if (t == dravik::samcef::scanDat::delimStop) {
            if (instr.size() >= 2 && instr[0] == "I" && instr[1].isInteger()) {
                auto& list = lists[static_cast<int>(instr[1])];
                list.insert(list.end(), instr.begin(), instr.end());
            }
            instr.clear();
        } else {
            instr.push_back(t);
        }
    }
    return lists;
}

// The same from a deck file: the lines after ".FRA" up to the next command.
inline tokenLists fraListsOfDeck(const std::string& fileName) {
    dravik::samcef::scanDat::input in;
    EXPECT_TRUE(in.open(fileName, ""));
    std::vector<std::string> lines;
    std::string line, word;
    bool inFra = false;
    while (in.isOk()) {
        if (!in.getLine(line, false)) continue;
        if (dravik::samcef::scanDat::input::isCommentLine(line)) continue;
        if (dravik::samcef::scanDat::input::isLabelOrCommand(line, word)) {
            inFra = word == ".FRA";
            continue;
        }
        if (inFra) lines.push_back(line);
    }
    return fraLists(lines);
}

inline samcefFrame& readFrame(samcefDb& db, const std::string& line) {
    auto lists = fraLists({line});
    samcefFrame::scanSamcef(db, lists);
    return db.getCoordinateSystems().at(lists.begin()->first);
}

// The definition words of a frame, read through the class's own access.
struct wordPeek : samcefFrame {
    static const std::int32_t* of(const dravik::common::coordSys& cs) { return cs.*(&wordPeek::words); }
};
inline std::int32_t word(const samcefFrame& cs, int k) { return wordPeek::of(cs)[k]; }
inline float realWord(const samcefFrame& cs, int k) {
    float f;
    std::memcpy(&f, wordPeek::of(cs) + k, sizeof f);
    return f;
}

inline vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

inline std::vector<float> comps(const vector3& v) { return {v(0), v(1), v(2)}; }

inline void expectNear(const vector3& v, float x, float y, float z, float tol = 1e-5f) {
    EXPECT_NEAR(v(0), x, tol);
    EXPECT_NEAR(v(1), y, tol);
    EXPECT_NEAR(v(2), z, tol);
}

struct axes {
    vector3 O, V1, V2, V3;
};

inline axes axesOf(const samcefFrame& cs) {
    axes a;
    cs.getDefinitionWrt0(a.O, a.V1, a.V2, a.V3);
    return a;
}

} // namespace testing_support

#endif
