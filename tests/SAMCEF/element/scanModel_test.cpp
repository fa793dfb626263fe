/*
 * Runs small decks through the element scanners and checks the records that end up in the
 * database. fileDeck() turns lines into instruction maps by command and entity id, and the
 * scanners combine the maps of several commands into one element per id. The element type is not
 * written as a number in the deck: structural types follow from the nodes, Mecano types from a
 * kind word. Elements are stored one by one, so those finished before an error stay. Some warnings
 * appear once per process, which makes the order of reads matter.
 */
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/scanDat/entityStore.hpp"
#include "SAMCEF/element/element.hpp"
#include "SAMCEF/scanDat/input.hpp"
#include "SAMCEF/scanDat/value.hpp"
#include "support/capture.hpp"
#include "support/dataDir.hpp"

using dravik::samcef::scanDat;
using samElement = dravik::samcef::element;
using token = scanDat::value;
using commandMaps = std::map<std::string, samElement::instructionMap>;
using testing_support::CoutCapture;
using testing_support::expectErr;

namespace {

// Files the instructions of a deck by command and by the integer after
// "I", as the deck scanner does.
commandMaps fileDeck(const std::vector<std::string>& lines) {
    // Instructions with the same command and id are joined in one token list, each keeping its own
    // "I" and id, so a scanner meets "I" again in the middle of a list.
    commandMaps maps;
    std::deque<token> pending;
    for (std::string l : lines) token::getWords(l, pending);
    std::string command;
    std::vector<token> instr;
    for (const token& t : pending) {
        // An instruction is filed only when its delimStop arrives. A lone command token switches
        // the current command; anything else needs "I" and an integer, or it is dropped.
        if (t == scanDat::delimStop) {
            if (instr.size() == 1 && instr[0].isCommand()) {
                command = static_cast<const char*>(instr[0]);
            } else if (instr.size() >= 2 && instr[0] == "I" && instr[1].isInteger()) {
                auto& list = maps[command][static_cast<int>(instr[1])];
                list.insert(list.end(), instr.begin(), instr.end());
            }
            instr.clear();
        } else {
            instr.push_back(t);
        }
    }
    return maps;
}

// Returns the lines of a deck file without its comment lines. A line is kept only if getLine()
// reports success, so a failed last read adds nothing.
std::vector<std::string> deckLines(const std::string& fileName) {
    scanDat::input in;
    EXPECT_TRUE(in.open(fileName, ""));
    std::vector<std::string> lines;
    std::string line;
    while (in.isOk())
        if (in.getLine(line, false) && !scanDat::input::isCommentLine(line)) lines.push_back(line);
    return lines;
}

// Reads structural elements only. Indexing the maps creates an empty entry for a command the deck
// lacks, which is why maps isn't const. STEEL is listed twice, with 12 before 13, to show which of
// two equal names is taken.
void read(dravik::samcef::dataBase& db, commandMaps& maps, std::map<int, token> hyp = {}) {
    const std::multimap<std::string, int> materials{{"STEEL", 12}, {"STEEL", 13}};
    samElement::scanSamcefMAI(db, maps[".MAI"], maps[".ETA"], maps[".CAP"], maps[".AEL"], hyp, materials);
}

// Real values are stored as the bits of a float inside an integer word, so they are copied out
// bytewise instead of converted.
float realWord(const samElement& e, int k) {
    float f;
    std::memcpy(&f, e.getWords() + k, sizeof f);
    return f;
}


} // namespace

TEST(SamcefElementDeck, StructuralElements) {
    dravik::samcef::dataBase db;
    auto maps = fileDeck(deckLines(std::string(PELOMARIX_TEST_DATA_DIR) + "/decks/elements.dat"));
    // Hypotheses come by element id from outside the deck: element 8 gets a known name, which
    // becomes 3 in word 17, and element 9 an unknown one.
    std::map<int, token> hyp{{8, token("VOLU_COQU")}, {9, token("NOTHING")}};
    CoutCapture cap;
    read(db, maps, hyp);
    const auto& elements = db.getElements();
    ASSERT_EQ(elements.size(), 6u);

    const samElement& e7 = elements.at(7);
    EXPECT_EQ(e7.getType(), 1103);
    // Four nodes give 19 + 4 = 23 words, with the count in word 18 and the nodes from word 19.
    EXPECT_EQ(e7.getNbrWords(), 23u);
    EXPECT_EQ(e7.getWords()[0], 0);
    EXPECT_EQ(e7.getWords()[18], 4);
    EXPECT_EQ(std::vector<std::int32_t>(e7.getWords() + 19, e7.getWords() + 23), (std::vector<std::int32_t>{1, 2, 3, 4}));

    const samElement& e8 = elements.at(8);
    EXPECT_EQ(e8.getType(), 1104);
    // Word 22 is the fourth connectivity entry, the 0 that separates the groups of a 1104 such as
    // {1, 2, 3, 0, 4}.
    EXPECT_EQ(e8.getWords()[22], 0);
    // Every property given in the deck raises its own bit, 0x1FFF3 in all. The value words mean
    // nothing without their bits.
    EXPECT_EQ(e8.getWords()[0], 0x1 | 0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 |
                                     0x2000 | 0x4000 | 0x8000 | 0x10000);
    EXPECT_EQ(e8.getAttr1(), 5);
    EXPECT_EQ(e8.getAttr2(), 6);
    EXPECT_EQ(e8.getWords()[1], 12);  // the first material of that name
    EXPECT_EQ(e8.getWords()[2], 3);
    EXPECT_EQ(e8.getLaminateId(db), 4);
    EXPECT_EQ(realWord(e8, 6), 30.0f);
    EXPECT_EQ(e8.getWords()[7], 1);
    EXPECT_EQ(e8.getWords()[8], 2);
    EXPECT_EQ(e8.getWords()[9], 5);
    EXPECT_EQ(e8.getWords()[10], 2);
    EXPECT_EQ(realWord(e8, 11), 15.0f);
    EXPECT_EQ(realWord(e8, 12), 0.5f);
    EXPECT_EQ(e8.getExce1(), 1.5f);
    EXPECT_EQ(e8.getExce2(), 2.5f);
    EXPECT_EQ(e8.getWords()[17], 3);

    // An integer angle is taken as a real; an unknown material name and an
    // unknown hypothesis keep their flags with 0 and 99.
    const samElement& e9 = elements.at(9);
    EXPECT_EQ(e9.getType(), 1101);
    EXPECT_EQ(realWord(e9, 6), 30.0f);
    // The flag says that an angle was given. Likewise 0x1 below stays set although no material was
    // found, so the flag alone doesn't prove that word 1 names one.
    EXPECT_EQ(e9.getWords()[0] & 0x20, 0x20);
    EXPECT_EQ(e9.getWords()[1], 0);
    EXPECT_EQ(e9.getWords()[0] & 0x1, 0x1);
    EXPECT_EQ(e9.getExce1(), 1.5f);
    EXPECT_EQ(e9.getWords()[17], 99);
    EXPECT_EQ(e9.getNbrNodes(), 2);

    // A second N replaces the list; unknown keywords are ignored.
    const samElement& e10 = elements.at(10);
    EXPECT_EQ(e10.getType(), 1101);
    EXPECT_EQ(e10.getAttr1(), 3);
    EXPECT_EQ(e10.getWords()[0], 0x4000);

    // Nothing of element 10 passes to the next ones.
    EXPECT_EQ(elements.at(11).getType(), 1106);
    EXPECT_EQ(elements.at(12).getAttr1(), -1);
    EXPECT_EQ(elements.at(12).getWords()[0], 0);
    EXPECT_EQ(elements.count(20), 0u);

    const std::string out = cap.str();
    // These warnings can be seen only if nothing earlier in the process has raised them; a test
    // added before this one must not exceed the ATT, ANG or DIR limits.
    for (const char* w : {"WARNING: maximum two ATT parameter values considered in .MAI command.\n",
                          "WARNING: maximum one ANG parameter value considered in .ETA command.\n",
                          "WARNING: maximum two DIR parameter values considered in .ETA command.\n"})
        EXPECT_NE(out.find(w), std::string::npos) << w;
    // A material name that no material has is taken as 0, said.
    EXPECT_NE(out.find("WARNING: in .AEL, no material is named 'WOOD' (first named by element 9): material 0 is kept.\n"),
              std::string::npos);
    EXPECT_EQ(out.find("ANG parameters must be real"), std::string::npos);

    // Warnings are given once per process; an element read again replaces
    // the stored one.
    cap.clear();
    // Three ATT and two ANG values exceed the limits again, but the first read has already used up
    // both warnings, so the output must stay empty. With two nodes instead of four, element 7
    // turns from 1103 into 1101.
    auto again = fileDeck({".MAI", " I 7 ATT 1 2 3 N 1 2", ".ETA", " I 7 ANG 1. 2."});
    read(db, again);
    EXPECT_EQ(cap.str(), "");
    EXPECT_EQ(db.getElements().at(7).getType(), 1101);

    // A missing material is said once per name, for the first element.
    auto pine = fileDeck({".MAI", " I 1 N 1 2", " I 2 N 1 2", ".AEL", " I 1 MAT 'PINE'", " I 2 MAT 'PINE'"});
    // Elements 1 and 2 both ask for PINE, yet one line appears, naming element 1. Element 2 still
    // gets flag 0x1.
    read(db, pine);
    EXPECT_EQ(cap.str(), "WARNING: in .AEL, no material is named 'PINE' (first named by element 1): "
                         "material 0 is kept.\n");
    EXPECT_EQ(db.getElements().at(2).getWords()[0], 0x1);
}

TEST(SamcefElementDeck, BadElements) {
    // Every line keeps an integer right after "I", as fileDeck() would otherwise drop it before
    // the scanner saw it. Five nodes and no nodes at all fail alike, since neither count matches a
    // shape.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {" I 5 N 1 2 'x'", "expected integers after N parameter"},
        {" I 5 ATT 1.5 N 1 2", "expected integers after ATT parameter"},
        {" I 5 6. N 1 2", "expected integer after I parameter"},
        {" I 5 N 1 2 3 4 5", "unexpected number of corner nodes"},
        {" I 5 ATT 1", "unexpected number of corner nodes"},
    };
    for (const auto& c : cases) {
        dravik::samcef::dataBase db;
        // The bad element stands between two good ones: element 1 is stored before the error,
        // while 5 and 9 never are.
        auto maps = fileDeck({".MAI", " I 1 N 1 2", c.line, " I 9 N 1 2"});
        CoutCapture cap;
        auto e = expectErr([&] { read(db, maps); });
        EXPECT_EQ(e.getFunctionText(), "element::scanSamcefMAI") << c.line;
        EXPECT_NE(cap.str().find(std::string("   ") + c.message), std::string::npos) << c.line << cap.str();
        // Nothing names the entity: the message and the traces are all.
        EXPECT_EQ(cap.str().find("definition"), std::string::npos) << c.line;
        EXPECT_EQ(db.getElements().size(), 1u) << c.line;
        EXPECT_EQ(db.getElements().count(1), 1u) << c.line;
    }
}

TEST(SamcefElementDeck, MecanoElements) {
    dravik::samcef::dataBase db;
    auto maps = fileDeck({".MAI", " I 3 N 1 2", ".MCE", " I 1 HINGE ATT 5 6 7 N 4 5 6", " I 2 BUSH SPRI N 7 8",
                          " I 3 N 9", " I 4 ATT 2", " I 5 SPRI N 1 2", ".MCC", " I 1 FRM1 2.9 PHI 30. AXE1 12 EL1 4 BUSH KRR 1.",
                          " I 2 FRM1 2.7 FRM1 5 LOCA 1.5", " I 3 FRM1 -1. KRR 2.", " I 7 PHI 1."});
    std::map<int, token> hyp;
    CoutCapture cap;
    // Element 3 appears in .MAI and .MCE, and id 7 in .MCC alone. The latter creates no element,
    // so five are left.
    samElement::scanSamcef(db, maps[".MCE"], maps[".MCC"], maps[".MAI"], maps[".ETA"], maps[".CAP"], maps[".AEL"],
                           hyp, {});
    const auto& elements = db.getElements();
    ASSERT_EQ(elements.size(), 5u);

    const samElement& e1 = elements.at(1);
    EXPECT_EQ(e1.getTypeName(), "MCE_HINGE");
    // Three nodes after a start at word 20 give 23 words, with the count in word 19, one place
    // later than in a structural element.
    EXPECT_EQ(e1.getNbrWords(), 23u);
    EXPECT_EQ(e1.getWords()[19], 3);
    EXPECT_EQ(e1.getAttr1(), 5);
    EXPECT_EQ(e1.getAttr2(), 6);
    // FRM1 is neither cut off nor rounded to the nearest integer: 2.9 gives 3 here, 2.7 gives 2
    // for element 2, and -1. gives 0 for element 3.
    EXPECT_EQ(e1.getWords()[1], 3);
    EXPECT_EQ(realWord(e1, 3), 30.0f);
    EXPECT_EQ(e1.getWords()[6], 12);
    EXPECT_EQ(e1.getWords()[2], 4);
    EXPECT_EQ(e1.getWords()[17], 1);
    // Word 18 becomes 1 because KRR comes with BUSH in the same .MCC instruction; element 3 has
    // KRR alone and keeps 0.
    EXPECT_EQ(e1.getWords()[18], 1);
    EXPECT_EQ(e1.getWords()[0], 0x10000 | 0x20000 | 0x1 | 0x10 | 0x80 | 0x8 | 0x40000 | 0x80000);

    // The later kind word decides; a second FRM1 is dropped with a warning.
    const samElement& e2 = elements.at(2);
    EXPECT_EQ(e2.getTypeName(), "MCE_SPRI");
    EXPECT_EQ(e2.getWords()[1], 2);
    EXPECT_EQ(realWord(e2, 14), 1.5f);
    EXPECT_EQ(e2.getWords()[0] & 0x80, 0);
    EXPECT_EQ(e2.getWords()[17], 0);

    // A Mecano element replaces the structural one of its id; stiffness
    // without BUSH marks nothing.
    const samElement& e3 = elements.at(3);
    // Without a kind word the type is 1200.
    EXPECT_EQ(e3.getType(), 1200);
    EXPECT_EQ(e3.getWords()[1], 0);
    EXPECT_EQ(e3.getWords()[0], 0x1);
    EXPECT_EQ(e3.getWords()[18], 0);
    // Each entity starts afresh.
    EXPECT_EQ(elements.at(4).getWords()[19], 0);
    EXPECT_EQ(elements.at(5).getWords()[19], 2);
    EXPECT_EQ(elements.at(4).getAttr1(), 2);
    EXPECT_EQ(elements.at(3).getAttr1(), -1);

    const std::string out = cap.str();
    for (const char* w : {"WARNING: maximum two attributes attributed to element.\n",
                          "Warning from element::scanSamcefMCE :\n   EL1 parameter of .MCC command not taken into account.\n",
                          "WARNING: maximum one FRM1 parameter value considered .MCC command.\n"})
        EXPECT_NE(out.find(w), std::string::npos) << w;
}

TEST(SamcefElementDeck, BadMecanoElements) {
    // Types are strict here: PHI refuses the integer 30, although ANG in .ETA accepts one as a
    // real, and EL1 refuses the real 3. The later kind word decides, so FOO after HINGE fails as
    // well.
    struct Case {
        const char* mce;
        const char* mcc;
        const char* message;
    } cases[] = {
        {" I 5 HINGE N 1 2.", " I 5 PHI 1.", "expected integers after N parameter"},
        {" I 5 HINGE N 1 2", " I 5 PHI 30", "bad type."},
        {" I 5 HINGE N 1 2", " I 5 EL1 3.", "bad type."},
        {" I 5 HINGE N 1 2", " I 5 FRM1 1e30", "invalid FRM1 value."},
        // A kind word that names no type: the element and the word are named.
        {" I 5 FOO N 1 2", " I 5 PHI 1.", "unknown kind \"FOO\" of element 5 in .MCE command"},
        {" I 5 HINGE FOO N 1 2", " I 5 PHI 1.", "unknown kind \"FOO\" of element 5 in .MCE command"},
    };
    for (const auto& c : cases) {
        dravik::samcef::dataBase db;
        auto maps = fileDeck({".MCE", " I 1 HINGE N 1 2", c.mce, ".MCC", c.mcc});
        CoutCapture cap;
        auto e = expectErr([&] { samElement::scanSamcefMCE(db, maps[".MCE"], maps[".MCC"]); });
        EXPECT_EQ(e.getFunctionText(), "element::scanSamcefMCE") << c.mce;
        EXPECT_NE(cap.str().find(std::string("   ") + c.message), std::string::npos) << c.mce << cap.str();
        EXPECT_EQ(cap.str().find("definition"), std::string::npos) << c.mce;
        // An error in .MCC also keeps element 5 out, while element 1 is already stored: both
        // commands are read for one element before the next begins.
        EXPECT_EQ(db.getElements().size(), 1u) << c.mce;
    }
}
