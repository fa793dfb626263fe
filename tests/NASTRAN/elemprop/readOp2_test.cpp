// EPT records read into properties in the layout of their kind that they
// fill, the ids of the entries and then the version the file names choosing
// where several fill them, with records of other layouts skipped whole.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop_support.hpp"
#include "NASTRAN/op2/op2Stream.hpp"

using namespace testing_support;
using dravik::nastran::op2Entries::fileVersion;

namespace {

std::vector<int> record(std::vector<int> header, const std::vector<std::vector<int>>& entries) {
    for (const auto& e : entries) header.insert(header.end(), e.begin(), e.end());
    return header;
}

std::string read(elemprop::propertyMap& props, const std::vector<int>& rec,
                 const fileVersion& version = fileVersion()) {
    CoutCapture out;
    elemprop::scanOp2Record(props, "EPT", static_cast<int>(rec.size()), rec,
                            dravik::nastran::op2::getSwapEndiannes(), version);
    return out.str();
}

// The word the solver writes for a real field left blank whose value it
// derives.
const int blankField = 0x22002739;

} // namespace

TEST(NastranElempropOp2, Records) {
    dravik::nastran::op2::swapEndiannes = false;
    elemprop::propertyMap props;
    const std::vector<int> shell = {4, 1, bits(.1f), 1, bits(1.f), 1, 0x3F555555, 0, 0, 0, 0};
    std::vector<int> shell2 = shell;
    shell2[0] = 5;
    EXPECT_EQ(read(props, record({2302, 23, 283}, {shell, shell2})), "");
    // Both fibres 0, as some solver versions write blank fields: -T/2, T/2,
    // as a blank field of a card gives.
    std::vector<int> fibres = shell2;
    fibres[8] = bits(-.05f);
    fibres[9] = bits(.05f);
    EXPECT_EQ(wordsOf(props.at(5)), fibres);

    // PCOMP entries widened; a symmetric half gives the whole stack.
    const std::vector<int> ply1 = {1, bits(.1f), 0, 0}, ply2 = {2, bits(.2f), bits(90.f), 1};
    read(props, record({2706, 27, 287},
                       {{4, -2, bits(-.3f), 0, 0, 0, 0, 0}, ply1, ply2,
                        {6, 1, 0, 0, 0, 0, 0, 0}, ply1}));
    // The PSHELL of an id already stored is dropped.
    read(props, record({2302, 23, 283}, {shell}));
    const elemprop& sym = props.at(4);
    EXPECT_EQ(sym.getType(), 27);
    ASSERT_EQ(sym.getNbrWords(), 28u);
    EXPECT_EQ(sym.getWords()[1], -4);
    EXPECT_EQ(sym.getPcompLayerMaterial(4), 1);
    EXPECT_EQ(sym.getPcompLayerAngle(3), 90.f);
    EXPECT_EQ(props.at(6).getNbrWords(), 13u);

    // A blank Z0 puts the reference plane at mid-thickness, -T/2 of all the
    // plies (both halves of a symmetric stack), as in a PCOMPG record.
    read(props, record({2706, 27, 287}, {{9, -2, blankField, 0, 0, 0, 0, 0}, ply1, ply2,
                                         {10, 2, blankField, 0, 0, 0, 0, 0}, ply1, ply2}));
    read(props, record({15006, 150, 604}, {{11, 0, blankField, 0, 0, 0, 0, 0}, {7, 1, bits(.4f), 0, 0},
                                           {-1, -1, -1, -1, -1}}));
    EXPECT_EQ(props.at(9).getWords()[2], bits(-.3f));
    EXPECT_EQ(props.at(10).getWords()[2], bits(-.15f));
    EXPECT_EQ(props.at(11).getWords()[2], bits(-.2f));

    // PBARL entries closed by their -1.
    read(props, record({9102, 91, 52}, {{7, 1, 0, 0, 0, 0, bits(1.f), 0, -1},
                                        {8, 1, 0, 0, 0, 0, bits(2.f), -1}}));
    EXPECT_EQ(props.at(7).getNbrWords(), 9u);
    EXPECT_EQ(props.at(8).getNbrWords(), 8u);

    // The damper records told apart by their whole header.
    read(props, record({1202, 12, 33}, {{20, 3}, {21, 4}}));
    read(props, record({8702, 87, 412}, {{22, 3, bits(1.f)}}));
    EXPECT_EQ(props.at(20).getType(), 87);
    EXPECT_EQ(props.at(21).getNbrWords(), 2u);
    EXPECT_EQ(props.at(22).getType(), 12);
}

TEST(NastranElempropOp2, EntryLayoutsOfOtherVersions) {
    // 23 PBUSH of 18 words fill 18 of 23 words (another version's, with six
    // GE), and the reverse: cut in the other size, the ids of the entries
    // would not ascend (the reals 5.0, 10.0, 15.0, then 2.0), so each record
    // is read in its own layout whatever version the file names.
    const auto pbush = [](int pid, int words) {
        std::vector<int> e = {pid};
        for (int k = 1; k < words; ++k) e.push_back(bits(static_cast<float>(k)));
        return e;
    };
    for (const fileVersion& version :
         {fileVersion(), fileVersion("XXXXXXXX"), fileVersion("NX2019.2"), fileVersion("NX2022.1")}) {
        for (const int words : {18, 23}) {
            SCOPED_TRACE(version.text() + " " + std::to_string(words));
            const int entries = words == 18 ? 23 : 18;
            std::vector<std::vector<int>> pbushes;
            for (int k = 0; k < entries; ++k) pbushes.push_back(pbush(k + 1, words));
            elemprop::propertyMap props;
            const std::vector<int> rec = record({1402, 14, 37}, pbushes);
            EXPECT_EQ(read(props, rec, version), "");
            ASSERT_EQ(props.size(), static_cast<std::size_t>(entries));
            EXPECT_EQ(wordsOf(props.at(entries)), pbushes.back());
        }
    }
}

// Records whose entries two forms of their kind divide, as the files hold
// them, read whatever the version and without a line: the forms under
// which the ids of the entries are no ids are out for sure, and the order
// of the ids ranks only the forms whose ids all read.
TEST(NastranElempropOp2, EntriesOfTwoFormsAreReadInTheirOwn) {
    // The PBUSH 2 of pn_mwe_s-sol_111.op2 (NX2022.1): K1 to K6 1e12, B and
    // GE 0, SA ST EA ET 1.0, in 23 words. Eighteen of them fill 23 entries
    // of 18 words, whose ids would be 0 and the real 1.0; with their ids
    // descending (18 to 1), the 23-word form fails only the order, and is
    // read still.
    const int k = bits(1e12f), one = bits(1.0f);
    std::vector<std::vector<int>> ascending, descending;
    for (int pid = 1; pid <= 18; ++pid) {
        std::vector<int> e = {pid, k, k, k, k, k, k};
        e.insert(e.end(), 12, 0);
        e.insert(e.end(), 4, one);
        ascending.push_back(e);
        e[0] = 19 - pid;
        descending.push_back(e);
    }
    for (const auto* pbushes : {&ascending, &descending}) {
        for (const fileVersion& version : {fileVersion(), fileVersion("XXXXXXXX"),
                                           fileVersion("NX2019.2"), fileVersion("NX2022.1")}) {
            SCOPED_TRACE(std::to_string(pbushes->front()[0]) + " " + version.text());
            elemprop::propertyMap props;
            EXPECT_EQ(read(props, record({1402, 14, 37}, *pbushes), version), "");
            ASSERT_EQ(props.size(), pbushes->size());
            for (const auto& e : *pbushes) EXPECT_EQ(wordsOf(props.at(e[0])), e);
        }
    }
}

// A record whose ids read in two forms is read in the form the files show
// the version writing, with the line that names the forms, and passed over
// with it where they do not tell. PBUSH: 18 words in cbush.op2 (NX10.1),
// nx_sine.op2 (NX2022.1) and cbus129.op2 (XXXXXXXX), 23 words in
// pn_mwe_s-sol_111.op2 (NX2022.1): NX2022.1 and the releases after it
// write both. PBUSHT: 20 words in sdbush10.op2 (XXXXXXXX), PID and the
// tables of K, B, GE and KN (one of GE); no file holds the 25-word form,
// with six tables of GE. The words of the entries are positive integers
// that grow from one entry to the next: the ids read and ascend under
// either cut (23 PBUSH of 18 words fill 18 of 23, five PBUSHT of 20 words
// four of 25, and the reverse).
TEST(NastranElempropOp2, WhereTheIdsReadInTwoFormsTheVersionDecidesWithALine) {
    const auto entries = [](int words, int n) {
        std::vector<std::vector<int>> e;
        for (int id = 1; id <= n; ++id) {
            e.push_back({id});
            for (int i = 1; i < words; ++i) e.back().push_back(100 * id + i);
        }
        return e;
    };
    const std::string pbush = "record(1402,14,37) of length 417: entries of 18 or of 23 words fit",
                      pbusht = "record(702,7,38) of length 103: entries of 20 or of 25 words fit";
    const auto read18 = [&](const char* v) {
        return "      PBUSH " + pbush + "; read as entries of 18 words, the form that " + v + " writes";
    };
    const auto unknown = [](const std::string& kind, const std::string& fit, const char* v) {
        return "      Skipping " + kind + " " + fit + ", and the form that " + v + " is not known";
    };
    struct Case {
        int kind, words, n;
        const char* version;
        unsigned read; // the size of the entries read; 0: passed over
        std::string line;
    };
    const Case cases[] = {
        {14, 18, 23, "NX8.5", 18, read18("NX8.5")},
        {14, 18, 23, "NX2019.2", 18, read18("NX2019.2")},
        {14, 23, 18, "XXXXXXXX", 18, read18("XXXXXXXX")},
        {14, 23, 18, "NX2022.1", 0, unknown("PBUSH", pbush, "NX2022.1 writes")},
        {14, 18, 23, "NX2306", 0, unknown("PBUSH", pbush, "NX2306 writes")},
        {14, 18, 23, "", 0, unknown("PBUSH", pbush, "files without a tape header write")},
        {7, 20, 5, "XXXXXXXX", 20,
         "      PBUSHT " + pbusht + "; read as entries of 20 words, the form that XXXXXXXX writes"},
        {7, 25, 4, "XXXXXXXX", 20,
         "      PBUSHT " + pbusht + "; read as entries of 20 words, the form that XXXXXXXX writes"},
        {7, 25, 4, "NX2022.1", 0, unknown("PBUSHT", pbusht, "NX2022.1 writes")},
        {7, 20, 5, "", 0, unknown("PBUSHT", pbusht, "files without a tape header write")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::vector<int>> e = entries(c.words, c.n);
        const std::vector<int> rec =
            record(c.kind == 14 ? std::vector<int>{1402, 14, 37} : std::vector<int>{702, 7, 38}, e);
        elemprop::propertyMap props;
        EXPECT_EQ(read(props, rec, fileVersion(c.version)), c.line + "\n");
        ASSERT_EQ(props.size(), c.read == 0 ? 0u : (rec.size() - 3) / c.read);
        for (const auto& p : props) EXPECT_EQ(p.second.getNbrWords(), c.read);
        if (c.read == static_cast<unsigned>(c.words)) {
            for (const auto& entry : e) EXPECT_EQ(wordsOf(props.at(entry[0])), entry);
        }
    }
}

TEST(NastranElempropOp2, TextWordsOfAFileOfEitherByteOrder) {
    // PSOLID FCTN and PBARL GROUP/TYPE as the bulk reader packs them, from
    // a file of the host's byte order and from one of the other order, whose
    // words the stream hands over reversed.
    auto reversed = [](int w) {
        unsigned u = static_cast<unsigned>(w);
        return static_cast<int>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
    };
    const int smec = textWords("SMEC", 1)[0];
    const std::vector<int> group = textWords("MSCBML0", 2), type = textWords("BAR", 2);
    for (const bool swapped : {false, true}) {
        dravik::nastran::op2::swapEndiannes = swapped;
        auto stored = [&](int w) { return swapped ? reversed(w) : w; };
        elemprop::propertyMap props;
        read(props, record({2402, 24, 281}, {{3, 1, 0, 0, 0, 0, stored(smec)}}));
        read(props, record({9102, 91, 52},
                           {{7, 1, stored(group[0]), stored(group[1]), stored(type[0]),
                             stored(type[1]), bits(1.f), bits(2.f), 0, -1}}));
        EXPECT_EQ(wordsOf(props.at(3)), (std::vector<int>{3, 1, 0, 0, 0, 0, smec}));
        EXPECT_EQ(wordsOf(props.at(7)), (std::vector<int>{7, 1, group[0], group[1], type[0],
                                                          type[1], bits(1.f), bits(2.f), 0, -1}));
        // Numbers are left as the stream gives them.
        EXPECT_EQ(props.at(7).getWords()[6], bits(1.f));
    }
}

TEST(NastranElempropOp2, SkippedRecords) {
    elemprop::propertyMap props;
    // A PBUSH of another version (24 words an entry) is not cut into
    // entries of 18 words; neither is a PCOMP whose plies run past the end.
    EXPECT_EQ(read(props, record({1402, 14, 37}, {std::vector<int>(24, 0), std::vector<int>(24, 1)})),
              "      Skipping PBUSH (entries of unknown size) record(1402,14,37) of length 51\n");
    EXPECT_EQ(read(props, record({2706, 27, 287}, {{4, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}})),
              "      Skipping PCOMP (entries of unknown size) record(2706,27,287) of length 15\n");
    EXPECT_EQ(read(props, record({9102, 91, 52}, {{7, 1, 0, 0, 0, 0, 0}})),
              "      Skipping PBARL (entries of unknown size) record(9102,91,52) of length 10\n");
    EXPECT_EQ(read(props, {1, 300, 2}), "      Skipping elemprop IFP record(1,300,2) of length 3\n");
    EXPECT_EQ(read(props, {1, 5, 2, 1, 2, 3, 4, 5}),
              "      Skipping IFP record(1,5,2) of length 8\n");
    EXPECT_EQ(read(props, {1, 5, 2}), "");
    elemprop::propType::disable("PSHELL");
    EXPECT_EQ(read(props, record({2302, 23, 283}, {std::vector<int>(11, 0)})),
              "      Skipping PSHELL record(2302,23,283) of length 14\n");
    EXPECT_TRUE(props.empty());

    // Entries of the usual size are read whatever their words hold: the
    // tiny reals of a PROD (integers as bits), a PCOMP ply of a thickness
    // of 7e-45.
    EXPECT_EQ(read(props, record({902, 9, 29}, {{3, 1, 1, 2, 1, 0}})), "");
    EXPECT_EQ(read(props, record({2706, 27, 287}, {{4, 1, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0}})), "");
    EXPECT_EQ(wordsOf(props.at(3)), (std::vector<int>{3, 1, 1, 2, 1, 0}));
    EXPECT_EQ(props.at(4).getPcompLayerThickness(1), realOf(5));
    props.clear();

    // A word count beyond the words held reads no further.
    const std::vector<int> rec = {402, 4, 44, 3, 0};
    CoutCapture out;
    elemprop::scanOp2Record(props, "EPT", 1000, rec, false);
    EXPECT_EQ(props.size(), 1u);
}

TEST(NastranElempropOp2, PlyTables) {
    elemprop::propertyMap props;
    const std::vector<int> ply = {1, bits(.1f), 0, 0};
    read(props, record({2706, 27, 287}, {{10, 2, 0, 0, 0, 0, 0, 0}, ply, ply,
                                         {20, 1, 0, 0, 0, 0, 0, 0}, ply}));
    auto pcompts = [&](const std::vector<int>& w) {
        CoutCapture out;
        elemprop::scanOp2Pcompts(props, "PCOMPTS", static_cast<int>(w.size()), w);
        return out.str();
    };
    EXPECT_EQ(pcompts({10, 2, 0, 20, 1, 2}), "");
    EXPECT_EQ(pcompts({101, 102, 201}), "");
    EXPECT_EQ(props.at(10).getType(), 200);
    EXPECT_EQ(props.at(10).getPcompLayerAngle(102), 0.f);
    std::vector<int> ids;
    props.at(10).fillPlies(ids);
    EXPECT_EQ(ids, (std::vector<int>{101, 102}));
    props.at(20).fillPlies(ids);
    EXPECT_EQ(ids, (std::vector<int>{201}));

    // A table of four words an entry and 32 words a ply id.
    read(props, record({2706, 27, 287}, {{30, 2, 0, 0, 0, 0, 0, 0}, ply, ply}));
    std::vector<int> idRecord(64, 0);
    idRecord[0] = 1;
    idRecord[32] = 2;
    EXPECT_EQ(pcompts({30, 2, 0, 0x20202020}), "");
    EXPECT_EQ(pcompts(idRecord), "");
    props.at(30).fillPlies(ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));

    // Equal ids, a record too short, a PID of no PCOMP: nothing changes,
    // and the next pair starts afresh.
    read(props, record({2706, 27, 287}, {{40, 2, 0, 0, 0, 0, 0, 0}, ply, ply}));
    const std::string skipped =
        "      Skipping PCOMPTS records of unexpected shape or naming no PCOMP\n";
    for (const auto& pair : std::vector<std::pair<std::vector<int>, std::vector<int>>>{
             {{40, 2, 0}, {5, 5}}, {{40, 2, 0}, {5}}, {{99, 2, 0}, {5, 6}}}) {
        EXPECT_EQ(pcompts(pair.first), "");
        EXPECT_EQ(pcompts(pair.second), skipped);
        EXPECT_EQ(props.at(40).getType(), 27);
    }
    elemprop::scanOp2Pcompts(props, "PCOMPTS", 3, {40, 2, 0});
    elemprop::resetPcompts();
    EXPECT_EQ(pcompts({40, 2, 0}), "");
    EXPECT_EQ(pcompts({7, 8}), "");
    EXPECT_EQ(props.at(40).getType(), 200);
}
