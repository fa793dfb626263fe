// The property kind table and the property entity.

#include <string>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop_support.hpp"

using namespace testing_support;

TEST(NastranPropType, NamesAndCodes) {
    EXPECT_EQ(elemprop::propType::getIdFromName("PCOMPG"), 200);
    EXPECT_EQ(elemprop::propType::getIdFromName("PDAMP"), 2);
    EXPECT_EQ(elemprop::propType::getIdFromName("PDAMP5"), 12);
    EXPECT_EQ(elemprop::propType::getIdFromName("PDAMPT"), 87);
    // Names match exactly: case, a trailing blank or an extra letter each give -1.
    for (const char* unknown : {"pcomp", "PCOMP ", "", "PCOMPS"})
        EXPECT_EQ(elemprop::propType::getIdFromName(unknown), -1) << unknown;
    EXPECT_EQ(elemprop::propType::getNameFromId(27), "PCOMP");
    // Code 1 has no name here, yet isEnabled(1) is true in the next test: being enabled does not
    // imply a name.
    for (int code : {0, 1, 201, -1}) EXPECT_EQ(elemprop::propType::getNameFromId(code), "");
}

TEST(NastranPropType, EnableFlags) {
    EXPECT_FALSE(elemprop::propType::isEnabled(-1));
    // 249 is the last code accepted; beyond it the answer is false, not an error.
    EXPECT_FALSE(elemprop::propType::isEnabled(250));
    EXPECT_TRUE(elemprop::propType::isEnabled(249));
    EXPECT_TRUE(elemprop::propType::isEnabled(1));
    elemprop::propType::disable("PSHELL");
    EXPECT_FALSE(elemprop::propType::isEnabled(23));
    EXPECT_FALSE(elemprop::propType::isEnabled("PSHELL"));
    // The flags are static and shared by the whole process, so PSHELL must be enabled again or
    // later tests would find it off.
    elemprop::propType::enable("PSHELL");
    EXPECT_TRUE(elemprop::propType::isEnabled(23));
    EXPECT_TRUE(elemprop::propType::isEnabled("PSHELL"));
    CoutCapture out;
    // An unknown name is ignored without a message.
    elemprop::propType::disable("NOSUCH");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(elemprop::propType::isEnabled("NOSUCH"));
    const elemprop::propType t;
    EXPECT_TRUE(t.isTotallySupported("PCOMPG"));
    EXPECT_FALSE(t.isTotallySupported("PDAMP"));
    EXPECT_FALSE(t.isTotallySupported("NOSUCH"));
    EXPECT_FALSE(t.isTotallySupported(-1));
}

TEST(NastranElemprop, EntityWordsAndCopies) {
    const elemprop empty;
    EXPECT_EQ(empty.getId(), -1);
    EXPECT_EQ(empty.getType(), -1);
    EXPECT_EQ(empty.getNbrWords(), 0u);
    EXPECT_EQ(empty.getWords(), nullptr);
    EXPECT_EQ(empty.getTypeName(), "");
    EXPECT_EQ(empty.getMaterialCoordSysId(), -9999);

    elemprop::propertyMap props;
    elemprop::scanBdfCard(props, cardOf("PSOLID", {"2", "1", "-1"}));
    elemprop::scanBdfCard(props, cardOf("PSHELL", {"4", "1", ".25", "1"}));
    EXPECT_EQ(props.at(2).getMaterialCoordSysId(), -1);
    // -9999 stands for no material coordinate system, for a PSHELL as for an empty property; -1 is
    // a value a PSOLID can hold.
    EXPECT_EQ(props.at(4).getMaterialCoordSysId(), -9999);
    EXPECT_EQ(props.at(4).getTypeName(), "PSHELL");

    elemprop copy(props.at(4));
    // Reading id 4 again replaces the stored property, while the copy keeps material 1 because it
    // owns its words.
    elemprop::scanBdfCard(props, cardOf("PSHELL", {"4", "2", ".5", "1"}));
    EXPECT_EQ(copy.getWords()[1], 1);
    EXPECT_EQ(props.at(4).getWords()[1], 2);
    // Self-assignment must not lose the words.
    copy = copy;
    EXPECT_EQ(copy.getId(), 4);
    EXPECT_EQ(copy.getNbrWords(), 11u);
    // Setting the present count again keeps the contents; 0 leaves a null pointer.
    copy.setNbrWords(11);
    EXPECT_EQ(copy.getWords()[1], 1);
    copy.setNbrWords(0);
    EXPECT_EQ(copy.getWords(), nullptr);
    const elemprop fromEmpty(empty);
    EXPECT_EQ(fromEmpty.getNbrWords(), 0u);
}
