// The Nastran coordinate system class: construction, copies, kinds, the
// check, the reset to the basic system and the holder conversion.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"

namespace {

// Builds systems through csProbe and the helpers, calls one operation, then compares kind, id,
// words, resolved flag and cached axes. Refused calls run in expectErr while a CoutCapture is
// alive, so that the exception and the printed trace can both be compared once line numbers are
// stripped. basicWords is what setToZero must write: id 0, two zero words, RID 0, then A =
// (0,0,0), B = (0,0,1) and C = (1,0,0) as float bits.
const std::vector<std::int32_t> basicWords = {
    0, 0, 0, 0, floatBits(0), floatBits(0), floatBits(0), floatBits(0), floatBits(0),
    floatBits(1), floatBits(1), floatBits(0), floatBits(0)};

// A system of another solver: a class of its own deriving from the base.
class otherSystem : public dravik::common::coordSys {};

} // namespace

TEST(NastranCoordSys, KindQueries) {
    const nastranCs fresh;
    EXPECT_EQ(fresh.getType(), -1);
    EXPECT_EQ(fresh.getId(), -1);
    EXPECT_EQ(fresh.getNbrWords(), 0);
    EXPECT_FALSE(fresh.getWrt0defined());
    // -1 counts as a valid kind, so an unset system passes the check although it defines nothing.
    EXPECT_TRUE(fresh.checkData());
    EXPECT_EQ(fresh.getTypeName(), "NONE");

    // The shape flags hold for both families of codes, while nastran is true for 17 to 22 alone: 2
    // and 21 are both rectangular, but 2 is solver-neutral.
    struct Case {
        int type;
        bool valid, rect, cyl, sph, nastran;
        std::string name;
    };
    // The refused codes 0, 4, 16, 23 and -2 sit right beside the accepted ranges 1 to 3 and 17 to
    // 22 and the single value -1, so a range test that is off by one shows up here.
    const Case cases[] = {
        {-1, true, false, false, false, false, "NONE"},
        {1, true, false, true, false, false, "CORDC"},
        {2, true, true, false, false, false, "CORDR"},
        {3, true, false, false, true, false, "CORDS"},
        {17, true, false, true, false, true, "CORD1C"},
        {18, true, true, false, false, true, "CORD1R"},
        {19, true, false, false, true, true, "CORD1S"},
        {20, true, false, true, false, true, "CORD2C"},
        {21, true, true, false, false, true, "CORD2R"},
        {22, true, false, false, true, true, "CORD2S"},
        {0, false, false, false, false, false, ""},
        {4, false, false, false, false, false, ""},
        {16, false, false, false, false, false, ""},
        {23, false, false, false, false, false, ""},
        {-2, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        nastranCs cs;
        // The code is written directly because setType takes a name, and no name leads to a code
        // such as 16.
        csProbe::setKind(cs, c.type);
        const dravik::common::coordSys& base = cs;
        EXPECT_EQ(base.validType(), c.valid) << c.type;
        EXPECT_EQ(base.rectangularType(), c.rect) << c.type;
        EXPECT_EQ(base.cylindricalType(), c.cyl) << c.type;
        EXPECT_EQ(base.sphericalType(), c.sph) << c.type;
        EXPECT_EQ(cs.isNastranCoordSys(), c.nastran) << c.type;
        EXPECT_EQ(cs.getTypeName(), c.name) << c.type;
        // checkData throws for the other rows; the next test looks at that failure.
        if (c.valid) {
            EXPECT_TRUE(base.checkData());
        }
    }
}

TEST(NastranCoordSys, CheckDataRefusesUnknownKinds) {
    nastranCs cs;
    csProbe::setKind(cs, 16);
    CoutCapture out;
    const dravik::err e = expectErr([&] { cs.checkData(); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::checkData");
    // The exception carries no text here; the reason stands in the printed lines alone.
    EXPECT_EQ(e.getMessage(), "");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"type of coordinate system is 16"} +
                  raised("coordSys::checkData", "unknown coordinate system type") +
                  traced("coordSys::checkData"));
}

TEST(NastranCoordSys, SetType) {
    nastranCs cs = cord2(21, 4, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    const auto words = csProbe::wordsOf(cs);
    // Changing the kind touches neither the id nor the words: the same A, B and C now define a
    // spherical system instead of a rectangular one.
    cs.setType("CORD2S");
    EXPECT_EQ(cs.getType(), 22);
    EXPECT_TRUE(cs.sphericalType());
    EXPECT_TRUE(cs.isNastranCoordSys());
    EXPECT_FALSE(cs.cylindricalType());
    EXPECT_FALSE(cs.rectangularType());
    EXPECT_EQ(cs.getTypeName(), "CORD2S");
    EXPECT_EQ(cs.getId(), 4);
    EXPECT_EQ(csProbe::wordsOf(cs), words);
    EXPECT_FALSE(cs.getWrt0defined());

    cs.setType("CORDR");
    EXPECT_EQ(cs.getType(), 2);
    EXPECT_TRUE(cs.rectangularType());
    EXPECT_FALSE(cs.isNastranCoordSys());

    const std::string function = "coordSys::setType(const std::string &typeName)";
    // Names must match exactly. "NONE" is refused too, although getTypeName returns it for an
    // unset system, because its code is the -1 that an unknown name also gives.
    for (const char* name : {"NONE", "cord2r", ""}) {
        // Starting each round from a valid kind makes the reset visible: a refused name leaves -1
        // behind, not the former 17.
        cs.setType("CORD1C");
        CoutCapture out;
        const dravik::err e = expectErr([&] { cs.setType(name); });
        EXPECT_EQ(e.getFunctionText(), function);
        EXPECT_EQ(e.getMessage(), "invalid type name.");
        // Written out because this trace has a message line, for which traced() takes no argument.
        // The printed reason and the message of the exception differ by the word "coordSys".
        const Lines trace = {"Error caught in :  NASTRAN/coordSys/coordSys:N",
                             "   in function :  " + function,
                             "   with message :  invalid type name."};
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(function, "invalid coordSys type name.") + trace);
        EXPECT_EQ(cs.getType(), -1) << name;
    }
}

TEST(NastranCoordSys, SetToZeroMakesTheResolvedBasicCord2r) {
    // A CORD1C with id 12 and six words, so the reset has to change the kind, the id and the word
    // count, from 6 to 13.
    nastranCs cs = withWords(17, 12, {12, -1, -1, 1, 2, 3});
    cs.setToZero();
    EXPECT_EQ(cs.getType(), 21);
    EXPECT_EQ(cs.getTypeName(), "CORD2R");
    EXPECT_EQ(cs.getId(), 0);
    EXPECT_EQ(csProbe::wordsOf(cs), basicWords);
    EXPECT_TRUE(cs.getWrt0defined());
    vector3 O, V1, V2, V3;
    // The axes can be read at once: the reset needs no database and no buildWrt0.
    cs.getDefinitionWrt0(O, V1, V2, V3);
    expectVec(O, 0, 0, 0);
    expectVec(V1, 1, 0, 0);
    expectVec(V2, 0, 1, 0);
    expectVec(V3, 0, 0, 1);
}

TEST(NastranCoordSys, CopiesAndAssignments) {
    // From a resolved solver-neutral system: kind, words and axes.
    dravik::common::coordSys neutral;
    neutral.setToZero();
    neutral.setId(5);
    const nastranCs fromNeutral(neutral);
    EXPECT_EQ(fromNeutral.getType(), 2);
    EXPECT_EQ(fromNeutral.getId(), 5);
    // The id is kept apart from the words: after setId(5), word 0 is still the 0 that setToZero
    // wrote.
    EXPECT_EQ(csProbe::wordsOf(fromNeutral), basicWords);
    EXPECT_TRUE(fromNeutral.getWrt0defined());
    EXPECT_FALSE(fromNeutral.isNastranCoordSys());

    const nastranCs copy(fromNeutral);
    EXPECT_EQ(copy.getId(), 5);
    EXPECT_EQ(csProbe::wordsOf(copy), basicWords);

    // Copy construction keeps any kind; assignment checks the source first.
    nastranCs zeroKind;
    csProbe::setKind(zeroKind, 0);
    zeroKind.setId(9);
    const nastranCs copied(zeroKind);
    EXPECT_EQ(copied.getType(), 0);

    nastranCs target;
    CoutCapture out;
    // The check comes before the first write, so the target below is still unset. Both checkData
    // and operator= add their trace.
    const dravik::err e = expectErr([&] { target = zeroKind; });
    EXPECT_EQ(e.getFunctionText(), "coordSys::operator=");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"type of coordinate system is 0"} +
                  raised("coordSys::checkData", "unknown coordinate system type") +
                  traced("coordSys::checkData") + traced("coordSys::operator="));
    EXPECT_EQ(target.getType(), -1);
    EXPECT_EQ(target.getId(), -1);

    // An unresolved source leaves the target's former axes in place.
    nastranCs resolved = resolvedCs(21, vec(1, 2, 3), vec(0, 1, 0), vec(-1, 0, 0), vec(0, 0, 1));
    const nastranCs unresolved = cord2(20, 7, 0, vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0));
    resolved = unresolved;
    EXPECT_EQ(resolved.getType(), 20);
    EXPECT_EQ(resolved.getId(), 7);
    EXPECT_FALSE(resolved.getWrt0defined());
    // These axes belong to the former definition and say nothing about system 7. A reader must ask
    // getWrt0defined before using them.
    expectVec(csProbe::cached(resolved).O, 1, 2, 3);
    expectVec(csProbe::cached(resolved).V1, 0, 1, 0);

    // Assignment from the base type, and to itself.
    nastranCs fromBase;
    fromBase = static_cast<const dravik::common::coordSys&>(neutral);
    EXPECT_EQ(fromBase.getId(), 5);
    nastranCs& alias = fromBase;
    // The words must survive self-assignment; releasing or resizing the array before copying from
    // it would lose them.
    fromBase = alias;
    EXPECT_EQ(fromBase.getId(), 5);
    EXPECT_EQ(csProbe::wordsOf(fromBase), basicWords);
    EXPECT_TRUE(fromBase.getWrt0defined());
}

TEST(NastranCoordSys, ForceNastranCsType) {
    std::unique_ptr<dravik::common::coordSys> holder(new nastranCs(alignedCs(21)));
    const auto* before = holder.get();
    // A holder that already has a Nastran system keeps the same object, with its definition.
    nastranCs* held = nastranCs::forceNastranCsType(holder);
    EXPECT_EQ(held, before);
    EXPECT_EQ(held->getType(), 21);

    holder.reset();
    // An empty holder receives a new unset system. The holder owns it; the returned pointer is
    // just a view.
    held = nastranCs::forceNastranCsType(holder);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(holder.get(), held);
    EXPECT_EQ(held->getType(), -1);

    for (int which = 0; which < 2; ++which) {
        if (which == 0) {
            // reset deletes the former object, so held dangles until it is assigned again below.
            holder.reset(new dravik::common::coordSys);
            holder->setToZero();
        } else {
            holder.reset(new otherSystem);
            holder->setId(3);
        }
        // A system of another class is replaced, not converted: kind 2 with its words in the first
        // round and id 3 in the second are both gone afterwards.
        held = nastranCs::forceNastranCsType(holder);
        EXPECT_EQ(holder.get(), held);
        EXPECT_EQ(typeid(*holder), typeid(nastranCs));
        EXPECT_EQ(held->getType(), -1);
        EXPECT_EQ(held->getId(), -1);
        EXPECT_EQ(held->getNbrWords(), 0);
    }
}
