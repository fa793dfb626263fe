/*
 * Checks the basic behaviour of a key list: its name, its size, the order and uniqueness of its
 * keys, clearing and copying. Lists are built by named and read back as vectors by keysOf, so that
 * content and order are compared in one step. The copy tests then change one list and look at the
 * other, since copies may share nothing that can be seen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/resKeyList.hpp"

using dravik::resKeyList;
using key = dravik::result::key;

namespace {

std::vector<key> keysOf(const resKeyList& l) {
    return std::vector<key>(l.getData().begin(), l.getData().end());
}

resKeyList named(const std::string& name, const std::vector<key>& ks) {
    resKeyList l;
    l.setName(name);
    for (const key& k : ks) l.addOneKey(k);
    return l;
}

} // namespace

TEST(ResKeyList, NewListAndClear) {
    resKeyList l;
    EXPECT_EQ(l.getName(), "");
    EXPECT_EQ(l.getSize(), 0);
    EXPECT_TRUE(l.getData().empty());

    l = named("  any name, \"quoted\"\t", {key(1, 1, -999, 0), key(2, 1, -999, 0)});
    EXPECT_EQ(l.getName(), "  any name, \"quoted\"\t");
    l.setName("");
    EXPECT_EQ(l.getName(), "");
    l.setName("x");
    l.clear();
    EXPECT_EQ(l.getName(), "");
    EXPECT_EQ(l.getSize(), 0);
}

TEST(ResKeyList, KeysAreOrderedAndUnique) {
    resKeyList l;
    // Six keys go in and five stay, as the one with sub-layer 103 is repeated. The value 200
    // becomes -56 in a signed char, so it sorts before sub-layer 0.
    for (const key& k : {key(2, 1, -999, 0), key(1, 7, -999, 0), key(1, -999, -999, 0),
                         key(1, 7, -999, 103), key(1, 7, -999, static_cast<char>(200)),
                         key(1, 7, -999, 103)})
        l.addOneKey(k);
    EXPECT_EQ(l.getSize(), 5);
    const std::vector<key> expected = {key(1, -999, -999, 0), key(1, 7, -999, -56),
                                       key(1, 7, -999, 0), key(1, 7, -999, 103),
                                       key(2, 1, -999, 0)};
    EXPECT_TRUE(keysOf(l) == expected);
}

TEST(ResKeyList, CopiesAreIndependent) {
    const resKeyList source = named("src", {key(1, 1, -999, 0), key(3, 1, 2, 101)});

    resKeyList copy(source);
    // Starts with its own name and key, both of which the assignment must replace.
    resKeyList assigned = named("old", {key(9, 9, 9, 0)});
    assigned = source;
    for (resKeyList* l : {&copy, &assigned}) {
        EXPECT_EQ(l->getName(), "src");
        EXPECT_TRUE(keysOf(*l) == keysOf(source));
        l->addOneKey(key(5, 5, -999, 0));
        EXPECT_EQ(source.getSize(), 2);
    }

    // Assigning an unnamed list must also wipe the name "src".
    resKeyList unnamed;
    unnamed.addOneKey(key(4, 4, -999, 0));
    copy.addOneKey(key(4, 4, -999, 0));
    copy = unnamed;
    EXPECT_EQ(copy.getName(), "");
    EXPECT_TRUE(keysOf(copy) == keysOf(unnamed));

    const std::vector<key> before = keysOf(assigned);
    // Self-assignment must keep the name and the keys.
    assigned = *&assigned;
    EXPECT_EQ(assigned.getName(), "src");
    EXPECT_TRUE(keysOf(assigned) == before);
}
