/*
 * Checks how result extracts part of its entries by group, key, layer or sub-layer, and how it
 * collects its ids, keys and layers. A shared source marks each entry with a letter, so that
 * lettersOf() turns an output back into a short string in key order, comparing the records on the
 * way. Outputs often start from occupied(), whose old contents show whether a call replaced, kept
 * or left them alone. The failure tests also compare the captured error text. The registry
 * key::layerNames is static and outlives a test, so ids 6 and 77 must still be unregistered when
 * their checks run.
 */
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/group/group.hpp"
#include "COMMON/result/resKeyList.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/alloc_failure.hpp"
#include "support/capture.hpp"

using dravik::group;
using dravik::resKeyList;
using dravik::result;
using key = dravik::result::key;
using Lines = std::vector<std::string>;

namespace {

// Place of the raising code in the expected error text, with N standing for the line number.
// Captured lines pass through withoutLineNumbers() before they are compared, so the tests do not
// depend on exact line numbers.
const std::string here = "COMMON/result/resultExtract:N";

// Takes the sub-layer as an int so that the tables can hold plain numbers such as 101 or -5; the
// cast to char is made here once.
key K(int e, int n, int l, int s) { return key(e, n, l, static_cast<char>(s)); }

// The entries of the source below, by letter. Besides the usual centre,
// corner and nodal entries it holds ids at the edges of the key order: a
// layer below every registered one, a negative sub-layer, a node id below
// -999 and the greatest element id.
struct named {
    char name;
    key k;
};

// The list is not in key order. Keys sort by element, node, layer, then sub-layer, so the whole
// source reads "opqrbcaedfghijklmn": element -999 comes first, b leads element 1 through its layer
// -3000, and c precedes a because sub-layer -5 is below 0. A new entry changes the expected
// strings of many tests.
std::vector<named> sourceEntries() {
    return {
        {'a', K(1, -999, -999, 0)},  {'b', K(1, -999, -3000, 0)}, {'c', K(1, -999, -999, -5)},
        {'d', K(1, -999, 3, 101)},   {'e', K(1, -999, -100, 0)},  {'f', K(1, -101, -999, 0)},
        {'g', K(1, 10, -999, 0)},    {'h', K(1, 11, -201, 0)},    {'i', K(2, -1000, -999, 0)},
        {'j', K(2, -999, -999, 50)}, {'k', K(2, 12, 5, 103)},     {'l', K(3, -999, -999, 0)},
        {'m', K(3, 10, -999, 0)},    {'n', K(INT_MAX, -999, -999, 0)},
        {'o', K(-999, -999, -999, 0)}, {'p', K(-999, 10, -999, 0)},
        {'q', K(-999, 11, -3000, 0)},  {'r', K(-999, 13, -999, 0)},
    };
}

// Two integer and two real identifiers, all different from zero, so that a test can tell an output
// that took them from one that did not.
const resultIds sourceIds{4, 5, 0.25f, 0.5f};

// Each entry's record carries its letter as coordinate-system id and value.
result source() {
    // Tensor order 0 and format 1, both different from those of occupied().
    result r = resultOf("src", 0, 1, sourceIds);
    for (const auto& e : sourceEntries()) r.insertKeyVal(e.k, vals(e.name, {float(e.name)}));
    return r;
}

// Element 7 matches no entry. Element 3 is left out on purpose: m (element 3, node 10) can then be
// reached through its node only, and l not at all. Nodes 12 and 13 are left out too, which keeps k
// and r out of the selections by node.
group theGroup() {
    group g("grp");
    for (int e : {1, 2, 7, INT_MAX}) g.addElementEntity(e);
    for (int n : {10, 11}) g.addNodeEntity(n);
    return g;
}

// The letters of the entries of r, in key order; each record must be the one
// of the source.
std::string lettersOf(const result& r) {
    // The record check does not stop the walk, so a wrong record is reported and the whole string
    // is still built. An entry left over from occupied() has system 1 and value 1, passes that
    // check and adds the character 1, which makes the string differ from the expected letters.
    std::string s;
    for (const auto& e : r.getData()) {
        const char c = static_cast<char>(e.second.getCid());
        EXPECT_TRUE(sameRecord(e.second, vals(c, {float(c)})));
        s += c;
    }
    return s;
}

std::string lettersOf(const resKeyList& rkl) {
    std::string s;
    // Looks each key up in the source table, since a key list has no record to read a letter from.
    // A key that equals no source key adds nothing to the string.
    for (const auto& k : rkl.getData())
        for (const auto& e : sourceEntries())
            if (e.k == k) s += e.name;
    return s;
}

// An output with a name, order, format and entry that no extraction from the source gives: element
// 99 is not in it.
result occupied() {
    result r;
    r.setName("old");
    r.setTensorOrder(2);
    r.setFormat(3);
    r.insertKeyVal(K(99, -999, -999, 0), vals(1, {1.0f}));
    return r;
}

// Compares with a freshly built copy, so it suits only outputs that came from occupied() and
// should still be as they were.
void expectUnchanged(const result& r) { expectSameResult(r, occupied()); }

} // namespace

// ---------------------------------------------------------------------------
// Extraction on group entities

TEST(ExtractOnEntities, KeywordsAndFiltersAgreeInBothWalks) {
    const result src = source();
    const group grp = theGroup();
    struct row {
        const char* method;
        // Code of the same method for the two walks, which take a number where extractOnEntities()
        // takes the keyword.
        int iMethod;
        std::set<int> layers;
        std::set<char> subLayers;
        const char* expected;
    };
    // An empty set means no filter. "ElemCenters" wants node -999 exactly, so f (node -101) and i
    // (node -1000) count as corners. "Nodes" ignores the element, which brings in m, while
    // "ElemNodes" needs both ids in the group and keeps g and h. Among layers, -2004 takes every
    // entry, -2003 takes d and k (layers 3 and 5), -2001 takes h and -2002 takes e. Entry b, on
    // layer -3000, belongs to none of the last three. Both filters must hold: {-2003} with {103}
    // leaves k alone.
    const row rows[] = {
        {"Elements", 1, {}, {}, "bcaedfghijkn"},
        {"ElemCenters", 2, {}, {}, "bcaedjn"},
        {"ElemCorners", 3, {}, {}, "fghik"},
        {"Nodes", 4, {}, {}, "pqghm"},
        {"NodesOnly", 5, {}, {}, "pq"},
        {"ElemNodes", 6, {}, {}, "gh"},
        {"Elements", 1, {-2004}, {}, "bcaedfghijkn"},
        {"Elements", 1, {-2003}, {}, "dk"},
        {"Elements", 1, {3, -2003}, {}, "dk"},
        {"Elements", 1, {-2001}, {}, "h"},
        {"Elements", 1, {-2002}, {}, "e"},
        {"Elements", 1, {-999}, {}, "cafgijn"},
        {"Elements", 1, {}, {50}, "j"},
        {"Elements", 1, {}, {0}, "baefghin"},
        {"Elements", 1, {-2003}, {103}, "k"},
        {"ElemCenters", 2, {-2004}, {0, 101}, "baedn"},
        {"NodesOnly", 5, {-2003}, {}, ""},
        {"NodesOnly", 5, {-2004}, {}, "pq"},
        {"Nodes", 4, {-999}, {0}, "pgm"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.method) + " expecting " + r.expected);
        // The old entry has to disappear here, as the keyword form replaces its output.
        result out = occupied();
        src.extractOnEntities(r.method, grp, r.layers, r.subLayers, out);
        EXPECT_EQ(lettersOf(out), r.expected);

        // The walks add to what the output holds, so each one gets an empty result.
        result byKeys;
        src.extractOnEntitiesA(r.iMethod, grp, r.layers, r.subLayers, byKeys);
        EXPECT_EQ(lettersOf(byKeys), r.expected);
        if (r.iMethod != 4) {
            result byEntities;
            src.extractOnEntitiesB(r.iMethod, grp, r.layers, r.subLayers, byEntities);
            EXPECT_EQ(lettersOf(byEntities), r.expected);
        }
    }
}

TEST(ExtractOnEntities, IdsFarApartAndCloseTogetherSelectAlike) {
    // The walk on keys asks a flat copy of the group's sets, laid out by
    // bits over a short span of ids and as sorted ids over a long one: ids
    // absent from the source, close to the others or at the ends of the int
    // range, change nothing.
    const result src = source();
    // Builds elements 1 and 2 and nodes 10 and 11 plus the given extras. INT_MAX is left out, as
    // it would make every group span a long range of ids.
    auto with = [](std::initializer_list<int> moreElements, std::initializer_list<int> moreNodes) {
        group g("grp");
        for (int e : {1, 2}) g.addElementEntity(e);
        for (int n : {10, 11}) g.addNodeEntity(n);
        for (int e : moreElements) g.addElementEntity(e);
        for (int n : moreNodes) g.addNodeEntity(n);
        return g;
    };
    const group plain = with({}, {});
    // None of the extra ids occurs in the source, so the selection must stay that of the plain
    // group.
    const group close = with({4, 60}, {9, 14});
    // INT_MIN and 2000000000 lie further apart than an int can count, so a span computed in int
    // would overflow.
    const group farApart = with({INT_MIN, 2000000000}, {INT_MIN, -5000, 2000000000});
    for (int iMethod = 1; iMethod <= 6; ++iMethod) {
        SCOPED_TRACE(iMethod);
        result expected, fromClose, fromFar;
        src.extractOnEntitiesA(iMethod, plain, {}, {}, expected);
        src.extractOnEntitiesA(iMethod, close, {}, {}, fromClose);
        src.extractOnEntitiesA(iMethod, farApart, {}, {}, fromFar);
        // Guards the two comparisons below, which would also hold if all three selections were
        // empty.
        EXPECT_FALSE(lettersOf(expected).empty());
        EXPECT_EQ(lettersOf(fromClose), lettersOf(expected));
        EXPECT_EQ(lettersOf(fromFar), lettersOf(expected));
    }
}

TEST(ExtractOnEntities, BigSelectionsHoldWhatCopiesOneByOneHold) {
    // Entries of the group's elements are copied a run of neighbours at a
    // time: runs of one element, of many (across words of the marks and
    // past the room made ready ahead), in sources held by whole keys (the
    // corners) and by element with a rank per ply, whose rests have systems
    // of their own; and a source holding one record of another count.
    const int nbrElems = 40000;
    // The first condition gives runs of up to 40 elements, such as 97 to 136. The second adds lone
    // ones: 1500 % 97 is 45, so 1500 is in the group while 1499 and 1501 are not.
    auto inGroup = [](int e) { return e % 97 < 40 || e % 1000 == 500 || e == nbrElems; };
    group grp("grp");
    for (int e = 1; e <= nbrElems; ++e)
        if (inGroup(e)) grp.addElementEntity(e);
    // Four corner entries per element with three values each. With odd set, one record of element
    // 777 has two values instead. As 777 % 97 is 1, that element is in the group and its odd
    // record lies within a copied run.
    auto corners = [&](bool odd) {
        result r = resultOf("corners", 1, 1, sourceIds);
        for (int e = 1; e <= nbrElems; ++e)
            for (int c = 0; c < 4; ++c) {
                // Differs for every element and corner, so an entry copied from the wrong place
                // shows. The greatest value, 160003, is still exact in a float.
                const float f = static_cast<float>(4 * e + c);
                if (odd && e == 777 && c == 2)
                    r.insertKeyVal(K(e, 10 * e + c, -999, 0), vals(3, {f, 1.0f}));
                else
                    r.insertKeyVal(K(e, 10 * e + c, -999, 0), vals(3, {f, -f, 0.5f}));
            }
        return r;
    };
    // Four plies per element at the centre; the even ones have system 7 and the odd ones system 0.
    result plies = resultOf("plies", 2, 1, sourceIds);
    for (int e = 1; e <= nbrElems; ++e)
        for (int ply = 1; ply <= 4; ++ply) {
            const float f = static_cast<float>(4 * e + ply);
            plies.insertKeyVal(K(e, -999, ply, 0), vals(ply % 2 == 0 ? 7 : 0, {f, 2.0f * f}));
        }
    const result sources[] = {corners(false), corners(true), plies};
    for (const result& src : sources) {
        SCOPED_TRACE(src.getName());
        // The reference is made by a plain filter over the source, one insertion at a time. It
        // takes no general data, which is why only the entries are compared below.
        result expected;
        for (const auto& entry : src.getData())
            if (inGroup(entry.first.getElemId())) expected.insertKeyVal(entry.first, entry.second);
        result out;
        src.extractOnEntitiesA(1, grp, {}, {}, out);
        expectSameEntries(out, expected);
    }
}

TEST(ExtractOnEntities, OutputTakesTheSourceGeneralDataButNotItsName) {
    result src = source();
    // Format 2 is neither the 1 that source() gives nor the 3 of occupied(), so the check below
    // proves that it was copied from this source.
    src.setFormat(2);
    result out = occupied();
    src.extractOnEntities("ElemNodes", theGroup(), std::set<int>(), std::set<char>(), out);
    expectGeneralData(out, "", 0, 2, sourceIds);
    EXPECT_EQ(lettersOf(out), "gh");

    // An empty source, and groups without elements or nodes, select nothing.
    const result fresh;
    // The output is filled again so that the -1 values below must come from the empty source and
    // not from the previous call.
    out = occupied();
    fresh.extractOnEntities("Nodes", theGroup(), std::set<int>(), std::set<char>(), out);
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(out.getName(), "");
    EXPECT_EQ(out.getTensorOrder(), -1);
    EXPECT_EQ(out.getFormat(), -1);
    group nodesOnly;
    nodesOnly.addNodeEntity(10);
    group elementsOnly;
    elementsOnly.addElementEntity(1);
    // "ElemNodes" stands in both loops because it needs elements and nodes at once: lacking
    // either, it selects nothing.
    for (const char* m : {"Elements", "ElemCenters", "ElemCorners", "ElemNodes"}) {
        src.extractOnEntities(m, nodesOnly, std::set<int>(), std::set<char>(), out);
        EXPECT_EQ(out.getSize(), 0) << m;
    }
    for (const char* m : {"Nodes", "NodesOnly", "ElemNodes"}) {
        src.extractOnEntities(m, elementsOnly, std::set<int>(), std::set<char>(), out);
        EXPECT_EQ(out.getSize(), 0) << m;
    }

    // The output may be the source itself.
    src.extractOnEntities("NodesOnly", theGroup(), std::set<int>(), std::set<char>(), src);
    // Entry r also has element -999, but its node 13 is not in the group.
    EXPECT_EQ(lettersOf(src), "pq");
    EXPECT_EQ(src.getName(), "");
}

TEST(ExtractOnEntities, WalksAddToTheirOutputAndKeepItsEntries) {
    const result src = source();
    // Code 1 meets the kept key of a and code 5 that of q. In both cases the record already in the
    // output wins over the one from the source.
    for (int iMethod : {1, 5}) {
        result out;
        out.setName("kept");
        out.insertKeyVal(K(1, -999, -999, 0), vals(7, {7.0f}));
        out.insertKeyVal(K(-999, 11, -3000, 0), vals(7, {7.0f}));
        out.insertKeyVal(K(50, -999, -999, 0), vals(7, {7.0f}));
        src.extractOnEntitiesB(iMethod, theGroup(), std::set<int>(), std::set<char>(), out);
        EXPECT_EQ(out.getName(), "kept");
        EXPECT_TRUE(sameRecord(out.getData().at(K(1, -999, -999, 0)), vals(7, {7.0f})));
        EXPECT_TRUE(sameRecord(out.getData().at(K(-999, 11, -3000, 0)), vals(7, {7.0f})));
        EXPECT_TRUE(sameRecord(out.getData().at(K(50, -999, -999, 0)), vals(7, {7.0f})));
        // Code 1 selects 12 entries, of which a is already there; q and element 50 bring the total
        // to 14. Code 5 selects p and q, of which q is there; a and element 50 make 4.
        EXPECT_EQ(out.getSize(), iMethod == 1 ? 14 : 4);
    }
    // A code outside 1 to 6 makes the key walk visit nothing.
    result out = occupied();
    src.extractOnEntitiesA(7, theGroup(), std::set<int>(), std::set<char>(), out);
    expectUnchanged(out);
}

TEST(ExtractOnEntities, Failures) {
    const result src = source();
    {
        CoutCapture cap;
        result out = occupied();
        // Keywords are matched by case, so "elements" is refused although "Elements" is valid.
        const dravik::err e = expectErr([&] {
            src.extractOnEntities("elements", theGroup(), std::set<int>(), std::set<char>(), out);
        });
        EXPECT_EQ(e.getFunctionText(), "result::extractOnEntities");
        // The raising lines come first, followed by one trace block for the function the error
        // passes through.
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  testing_support::raisedLines(here, "result::extractOnEntities",
                                               "invalid method.") +
                      testing_support::tracedLines(here, "result::extractOnEntities"));
        expectUnchanged(out);
    }
    {
        // The entity walk does not serve "Nodes".
        CoutCapture cap;
        result out = occupied();
        expectErr([&] {
            src.extractOnEntitiesB(4, theGroup(), std::set<int>(), std::set<char>(), out);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  testing_support::raisedLines(here, "result::extractOnEntitiesB",
                                               "unexpected iMethod") +
                      testing_support::tracedLines(here, "result::extractOnEntitiesB"));
        expectUnchanged(out);
    }
}

TEST(ExtractOnEntities, NamesForm) {
    const result src = source();
    const std::set<std::string> none;
    result out = occupied();
    src.extractOnEntities("Elements", theGroup(), std::set<std::string>{"Z0", "Point A"}, none,
                          out);
    // "Z0" stands for layer -100, which is e, and "Point A" for -201, which is h.
    EXPECT_EQ(lettersOf(out), "eh");
    src.extractOnEntities("Elements", theGroup(), std::set<std::string>{"NONE"},
                          std::set<std::string>{"NONE"}, out);
    // "NONE" means layer -999 in the first set and sub-layer 0 in the second. The latter drops c
    // and j, which are unlayered but have sub-layers -5 and 50.
    EXPECT_EQ(lettersOf(out), "afgin");
    src.extractOnEntities("Elements", theGroup(), none, std::set<std::string>{"All Sub-Layers"},
                          out);
    // As a sub-layer name this is the id 50 and not a request for everything, so only j matches.
    EXPECT_EQ(lettersOf(out), "j");

    // The conversion comes first: a bad layer or sub-layer name leaves the
    // output alone (a text that names no layer selects nothing, not the
    // unlayered entries), and a new numbered layer is registered even when
    // the keyword then fails.
    out = occupied();
    {
        CoutCapture cap;
        const dravik::err e = expectErr([&] {
            src.extractOnEntities("Elements", theGroup(), std::set<std::string>{"Z 0"}, none, out);
        });
        EXPECT_EQ(e.getFunctionText(), "result::extractOnEntities");
        EXPECT_EQ(cap.lines().at(1), "   \"Z 0\" is no layer name.");
    }
    expectUnchanged(out);
    {
        CoutCapture cap;
        const dravik::err e = expectErr([&] {
            src.extractOnEntities("Elements", theGroup(), none, std::set<std::string>{"top"}, out);
        });
        EXPECT_EQ(e.getFunctionText(), "result::extractOnEntities");
        EXPECT_EQ(cap.lines().at(1), "   invalid subLayer name");
    }
    expectUnchanged(out);
    // Shows that the registration checked at the end comes from the call below and not from
    // earlier code.
    EXPECT_EQ(key::layerNames.count(77), 0u);
    {
        CoutCapture cap;
        // "Element" is no keyword, so the call fails after "layer 77" has been converted.
        expectErr([&] {
            src.extractOnEntities("Element", theGroup(), std::set<std::string>{"layer 77"}, none,
                                  out);
        });
    }
    expectUnchanged(out);
    EXPECT_EQ(key::layerNames.at(77), "layer 77");
}

// ---------------------------------------------------------------------------
// Key sets and extraction on keys

TEST(ExtractKeySets, GroupAndKeyList) {
    const result src = source();
    group grp("old");
    // Fills several kinds of entity, since the extraction must empty them all and not just the
    // elements and nodes it writes.
    grp.addCoordSysEntity(3);
    grp.addMpcEntity(4);
    grp.addElementEntity(77);
    src.extractGroup(grp);
    EXPECT_EQ(grp.getName(), "");
    // Only real ids are collected: -999 is absent, and so are the nodes -101 and -1000 of f and i.
    // Element 77 is gone with the old contents.
    EXPECT_EQ(grp.getElements(), (group::idSet{1, 2, 3, INT_MAX}));
    EXPECT_EQ(grp.getNodes(), (group::idSet{10, 11, 12, 13}));
    EXPECT_TRUE(grp.getCoordinateSystems().empty());
    EXPECT_TRUE(grp.getRbes().empty());

    resKeyList rkl;
    rkl.setName("old");
    rkl.addOneKey(K(77, 1, 1, 1));
    src.extractRkl(rkl);
    EXPECT_EQ(rkl.getName(), "");
    EXPECT_EQ(lettersOf(rkl), "opqrbcaedfghijklmn");

    const result fresh;
    // An empty source still clears the group and the list filled above.
    fresh.extractGroup(grp);
    fresh.extractRkl(rkl);
    EXPECT_EQ(grp.getNbrElements() + grp.getNbrNodes(), 0);
    EXPECT_EQ(rkl.getSize(), 0);
}

TEST(ExtractKeySets, ExtractOnKeysOfAResultOrAKeyList) {
    const result src = source();
    // The first key is missing from the source, one key differs from a source
    // key in its sub-layer only, and a layer group id matches only itself.
    const std::vector<key> wanted = {K(-999, 5, -999, 0),          K(1, -999, 3, 101),
                                     K(1, -999, 3, 102),     K(2, 12, -2004, 103),
                                     K(2, 12, 5, 103),       K(-999, 13, -999, 0)};
    result keysAsResult;
    resKeyList keysAsList;
    for (const auto& k : wanted) {
        // These records differ from those of the source. lettersOf() would report them if the
        // extraction copied from the key result instead of the source.
        keysAsResult.insertKeyVal(k, vals(0, {-1.0f, -2.0f}));
        keysAsList.addOneKey(k);
    }
    const std::function<void(result&)> forms[] = {
        [&](result& out) { src.extractOnKeys(keysAsResult, out); },
        [&](result& out) { src.extractOnKeys(keysAsList, out); },
    };
    for (const auto& extract : forms) {
        result out = occupied();
        extract(out);
        // Three of the six wanted keys exist. They come out in key order, r (element -999), d
        // (element 1) and k (element 2), not in the order in which they were listed.
        EXPECT_EQ(lettersOf(out), "rdk");
        EXPECT_EQ(out.getName(), "");
        EXPECT_EQ(out.getTensorOrder(), 0);
        EXPECT_EQ(out.getFormat(), 1);
        EXPECT_EQ(out.getIntId(1), 5);
        EXPECT_EQ(out.getRealId(1), 0.5f);
    }

    // No key: no entry, the general data still taken.
    result out = occupied();
    src.extractOnKeys(resKeyList(), out);
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(out.getIntId(0), 4);
    EXPECT_EQ(out.getFormat(), 1);

    // Key source and output may be the source.
    result self = source();
    // Asking for all its own keys must leave every entry in place, even though the source is read
    // and replaced by the same call.
    self.extractOnKeys(self, self);
    expectSameEntries(self, source());
    self.extractOnKeys(keysAsList, self);
    EXPECT_EQ(lettersOf(self), "rdk");
}

// ---------------------------------------------------------------------------
// Extraction on layers and sub-layers

TEST(ExtractOnLayers, IdsAndNames) {
    const result src = source();
    struct row {
        std::set<int> layers;
        const char* expected;
    };
    // These rows have no group, so entries of element 3 and of nodes alone appear as well. Layer
    // group ids mean the same as in the extraction on entities, and ids can be combined: {-3000,
    // 5} gives q, b and k. Layer 42 is on no entry and gives an empty output, not an error.
    const row rows[] = {
        {{-2004}, "opqrbcaedfghijklmn"},
        {{-2003}, "dk"},
        {{3, -2003}, "dk"},
        {{-2001}, "h"},
        {{-2002}, "e"},
        {{-999}, "oprcafgijlmn"},
        {{-3000, 5}, "qbk"},
        {{42}, ""},
    };
    for (const auto& r : rows) {
        result out = occupied();
        src.extractOnLayers(r.layers, out);
        EXPECT_EQ(lettersOf(out), r.expected);
        // Name and identifiers are not taken.
        EXPECT_EQ(out.getName(), "");
        EXPECT_EQ(out.getTensorOrder(), 0);
        EXPECT_EQ(out.getFormat(), 1);
        // The source has 4 and 0.25 here. Extraction on entities or on keys would have copied
        // them.
        EXPECT_EQ(out.getIntId(0), 0);
        EXPECT_EQ(out.getRealId(0), 0.0f);
    }

    result out;
    src.extractOnLayers(std::set<std::string>{"All Layers"}, out);
    EXPECT_EQ(out.getSize(), src.getSize());
    src.extractOnLayers(std::set<std::string>{"Z0"}, out);
    EXPECT_EQ(lettersOf(out), "e");
    src.extractOnLayers(std::set<std::string>{"NONE"}, out);
    EXPECT_EQ(lettersOf(out), "oprcafgijlmn");
    src.extractOnLayers(std::set<std::string>{"layer 5"}, out);
    EXPECT_EQ(lettersOf(out), "k");
    // Converting "layer 6" below registers the id even though no entry is on that layer. Id 6 must
    // not have been registered before this point.
    EXPECT_EQ(key::layerNames.count(6), 0u);
    src.extractOnLayers(std::set<std::string>{"layer 6"}, out);
    EXPECT_EQ(out.getSize(), 0);
    EXPECT_EQ(key::layerNames.at(6), "layer 6");
}

TEST(ExtractOnLayers, SubLayers) {
    const result src = source();
    result out = occupied();
    src.extractOnSubLayers(std::set<char>{50}, out);
    EXPECT_EQ(lettersOf(out), "j");
    src.extractOnSubLayers(std::set<char>{0}, out);
    EXPECT_EQ(lettersOf(out), "opqrbaefghilmn");
    // The two names stand for 101 and 103, the sub-layers of d and k.
    src.extractOnSubLayers(std::set<std::string>{"Bottom", "Top"}, out);
    EXPECT_EQ(lettersOf(out), "dk");
}

TEST(ExtractOnLayers, EmptyFiltersAndBadNamesLeaveTheOutput) {
    const result src = source();
    // An empty set is an error here, whereas extraction on entities reads it as no filter. The
    // forms taking names give the same message as those taking ids, with one more trace block.
    struct row {
        std::function<void(result&)> extract;
        const char* function;
        const char* message;
        int raisedBy;  // number of trace blocks after the raising lines
    };
    const row rows[] = {
        {[&](result& o) { src.extractOnLayers(std::set<int>(), o); }, "result::extractOnLayers",
         "void layer list.", 1},
        {[&](result& o) { src.extractOnLayers(std::set<std::string>(), o); },
         "result::extractOnLayers", "void layer list.", 2},
        {[&](result& o) { src.extractOnSubLayers(std::set<char>(), o); },
         "result::extractOnSubLayers", "void sub-layer list.", 1},
        {[&](result& o) { src.extractOnSubLayers(std::set<std::string>(), o); },
         "result::extractOnSubLayers", "void sub-layer list.", 2},
    };
    for (const auto& r : rows) {
        CoutCapture cap;
        result out = occupied();
        const dravik::err e = expectErr([&] { r.extract(out); });
        EXPECT_EQ(e.getFunctionText(), r.function);
        Lines expected = testing_support::raisedLines(here, r.function, r.message);
        // The trace blocks are equal, as both forms have the same function name.
        for (int i = 0; i < r.raisedBy; ++i)
            expected = expected + testing_support::tracedLines(here, r.function);
        EXPECT_EQ(withoutLineNumbers(cap.lines()), expected);
        expectUnchanged(out);
    }

    CoutCapture cap;
    result out = occupied();
    // One valid name does not save the call: nothing is extracted for "Top" when "top" is refused.
    expectErr([&] { src.extractOnSubLayers(std::set<std::string>{"Top", "top"}, out); });
    EXPECT_EQ(cap.lines().at(1), "   invalid subLayer name");
    expectUnchanged(out);
    // Without this, index 1 would still be the message of the first error.
    cap.clear();
    expectErr([&] { src.extractOnLayers(std::set<std::string>{"Z0", "misspelt"}, out); });
    EXPECT_EQ(cap.lines().at(1), "   \"misspelt\" is no layer name.");
    expectUnchanged(out);
}

TEST(ExtractOnLayers, LayerAndSubLayerLists) {
    std::set<int> layers{1, 2};
    std::set<char> subLayers{7};
    // The sets start with ids that the source lacks, so a list that was only added to would show.
    source().extractLayers(layers);
    source().extractSubLayers(subLayers);
    // Layer -999 and sub-layer 0 mean none and are not listed. Each id appears once, although
    // -3000 is on both b and q.
    EXPECT_EQ(layers, (std::set<int>{-3000, -201, -100, 3, 5}));
    EXPECT_EQ(subLayers, (std::set<char>{-5, 50, 101, 103}));

    // With only unlayered entries both lists must become empty, which also removes the ids from
    // the calls above.
    result unlayered;
    unlayered.insertKeyVal(K(1, -999, -999, 0), vals(0, {1.0f}));
    unlayered.extractLayers(layers);
    unlayered.extractSubLayers(subLayers);
    EXPECT_TRUE(layers.empty());
    EXPECT_TRUE(subLayers.empty());
}

// Storage running out part way through the extraction of a group: an error,
// and the group emptied first, holding some of the ids the extraction gives
// and nothing of what it held.
TEST(ExtractKeySets, GroupWhenStorageRunsOut) {
    result src;
    resKeyList keys;
    result::values record;
    record.setNbrVals(1);
    for (int id = 1; id <= 60; ++id) {
        // Elements 1 to 60 and nodes 1001 to 1060 share no id with each other or with the 500 to
        // 519 held later, so every id found can be traced to where it came from.
        const key k(id, 1000 + id, -999, 0);
        src.insertKeyVal(k, record);
        keys.addOneKey(k);
    }
    const std::vector<std::pair<const char*, std::function<void(group&)>>> extractions = {
        {"result", [&](group& g) { src.extractGroup(g); }},
        {"key list", [&](group& g) { keys.extractGroup(g); }},
    };
    for (const auto& extraction : extractions) {
        // The complete extraction, made while storage is available, serves as the reference for
        // each pass below.
        group full;
        extraction.second(full);
        ASSERT_EQ(full.getNbrElements(), 60);
        ASSERT_EQ(full.getNbrNodes(), 60);
        int failures = 0;
        // Moves the failure one allocation further on each pass, with a new group every time,
        // until the extraction finishes before reaching it.
        for (long n = 0;; ++n) {
            group g("held");
            g.addCoordSysEntity(3);
            g.addMpcEntity(4);
            for (int id = 500; id < 520; ++id) {
                g.addElementEntity(id);
                g.addNodeEntity(id);
            }
            const long failedBefore = testing_support::failedAllocationCount();
            bool failed = false;
            {
                // The order matters: output is silenced and the group filled before allocations
                // begin to fail, so the failure falls within the extraction. Only dravik::err is
                // caught, so a bare std::bad_alloc would end the test as a failure.
                testing_support::CoutDiscard quiet;
                const testing_support::AllocationFailureScope failure(n);
                try {
                    extraction.second(g);
                } catch (const dravik::err&) {
                    failed = true;
                }
            }
            // No allocation failed in this pass, so the extraction ran to its end; its result must
            // be complete and the loop can stop.
            if (testing_support::failedAllocationCount() == failedBefore) {
                EXPECT_FALSE(failed) << extraction.first;
                EXPECT_EQ(g.getElements(), full.getElements()) << extraction.first;
                EXPECT_EQ(g.getNodes(), full.getNodes()) << extraction.first;
                break;
            }
            ++failures;
            const std::string at = std::string(extraction.first) + ", allocation " + std::to_string(n);
            ASSERT_TRUE(failed) << at;
            EXPECT_EQ(g.getName(), "") << at;
            EXPECT_EQ(g.getNbrCoordinateSystems() + g.getNbrRbes(), 0) << at;
            // The full result has 60 elements and 60 nodes, so a failed extraction must hold fewer
            // than 120 ids.
            EXPECT_LT(g.getNbrElements() + g.getNbrNodes(), 120) << at;
            // Any of the ids 500 to 519 still present would be missing from the reference and fail
            // here.
            for (int id : g.getElements()) EXPECT_EQ(full.getElements().count(id), 1u) << at;
            for (int id : g.getNodes()) EXPECT_EQ(full.getNodes().count(id), 1u) << at;
        }
        // Makes sure that at least one pass did fail; otherwise the checks on partly filled groups
        // would never have run.
        EXPECT_GT(failures, 0) << extraction.first;
    }
}
