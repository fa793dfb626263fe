// The record itself: construction, copy, words, kinds and their names, the
// check and the text listing.

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/coordSys/coordSys_support.hpp"
#include "COMMON/coordSys/csType.hpp"
#include "support/alloc_failure.hpp"

namespace {

// The 13 words of the basic system: four integer zeros, then nine floats stored as bit patterns.
// Taken in threes from word 4, the floats read (0,0,0), (0,0,1) and (1,0,0), so the two ones sit
// side by side at words 9 and 10.
const std::vector<std::int32_t> basicWords = {
    0, 0, 0, 0, floatBits(0), floatBits(0), floatBits(0), floatBits(0), floatBits(0),
    floatBits(1), floatBits(1), floatBits(0), floatBits(0)};

// Checks both the stored words and the resolved axes, since either could be right while the other
// is stale. Comparing whole vectors also pins the word count at 13. The id must be 0, so a test
// that has given its record another id has to reset it before calling this.
void expectBasic(const coordSys& cs) {
    EXPECT_EQ(cs.getType(), 2);
    EXPECT_EQ(cs.getId(), 0);
    EXPECT_TRUE(cs.getWrt0defined());
    EXPECT_EQ(wordsProbe::of(cs), basicWords);
    const auto d = definitionOf(cs);
    expectVec(d.O, 0, 0, 0);
    expectVec(d.V1, 1, 0, 0);
    expectVec(d.V2, 0, 1, 0);
    expectVec(d.V3, 0, 0, 1);
}

} // namespace

TEST(CoordSysRecord, DefaultRecordAndKindTests) {
    const coordSys cs;
    EXPECT_EQ(cs.getType(), -1);
    EXPECT_EQ(cs.getId(), -1);
    EXPECT_EQ(cs.getNbrWords(), 0);
    EXPECT_FALSE(cs.getWrt0defined());
    EXPECT_EQ(cs.getTypeName(), "NONE");

    // Kind -1 counts as valid although it is none of the three geometries. 0, 7 and -2 are
    // invalid, yet setType(int) stores them without complaint, so validType is what tells them
    // apart.
    struct Case {
        int type;
        bool valid, cyl, rect, sph;
    };
    const Case cases[] = {{-1, true, false, false, false}, {1, true, true, false, false},
                          {2, true, false, true, false},   {3, true, false, false, true},
                          {0, false, false, false, false}, {7, false, false, false, false},
                          {-2, false, false, false, false}};
    for (const Case& c : cases) {
        coordSys r;
        r.setType(c.type);
        EXPECT_EQ(r.validType(), c.valid) << c.type;
        EXPECT_EQ(r.cylindricalType(), c.cyl) << c.type;
        EXPECT_EQ(r.rectangularType(), c.rect) << c.type;
        EXPECT_EQ(r.sphericalType(), c.sph) << c.type;
    }
}

TEST(CoordSysRecord, SetToZeroMakesTheResolvedBasicSystem) {
    coordSys cs;
    cs.setType(3);
    cs.setId(12);
    // Kind, id and word count all start away from the basic system's values. setToZero therefore
    // has to overwrite each of them, and has to bring the count down from 20 to 13.
    cs.setNbrWords(20);
    cs.setToZero();
    EXPECT_EQ(cs.getNbrWords(), 13);
    expectBasic(cs);
    EXPECT_EQ(cs.getTypeName(), "CORDR");
}

TEST(CoordSysRecord, CopiesOwnTheirWordsAndTakeTheAxesOnlyWhenResolved) {
    auto source = std::make_unique<coordSys>();
    source->setToZero();
    source->setId(4);
    const coordSys copy(*source);
    EXPECT_EQ(copy.getId(), 4);
    // The source is destroyed before the words are read. A copy that merely shared its array would
    // now be reading released memory.
    source.reset();
    EXPECT_EQ(wordsProbe::of(copy), basicWords);

    coordSys changed(copy);
    changed.setRid(9);
    EXPECT_EQ(copy.getRid(), 0);

    // An unresolved record gives zero axes to a new copy, and leaves an
    // assigned target with its former ones.
    coordSys unresolved(copy);
    // clear keeps the cached axes, so this record still holds the basic system's axes behind a
    // flag that is off. The zeros found in the new copy therefore come from the copy constructor
    // looking at the flag, not from zeros in the source.
    unresolved.clear();
    unresolved.setType(1);
    unresolved.setId(8);
    const coordSys fresh(unresolved);
    EXPECT_FALSE(fresh.getWrt0defined());
    const auto zero = wordsProbe::cachedOf(fresh);
    for (const auto* v : {&zero.O, &zero.V1, &zero.V2, &zero.V3}) expectVec(*v, 0, 0, 0);

    coordSys target;
    target.setToZero();
    target = unresolved;
    EXPECT_EQ(target.getType(), 1);
    EXPECT_EQ(target.getId(), 8);
    EXPECT_EQ(target.getNbrWords(), 0);
    EXPECT_FALSE(target.getWrt0defined());
    // Switching the flag on by hand resolves nothing; it only exposes what the target has cached.
    // V1 = (1,0,0) and V3 = (0,0,1) are left from the target's own setToZero, while its kind, id
    // and word count now come from the unresolved record.
    target.setWrt0defined(true);
    expectVec(definitionOf(target).V1, 1, 0, 0);
    expectVec(definitionOf(target).V3, 0, 0, 1);

    // Assigning a record to itself keeps everything.
    coordSys self(copy);
    coordSys& alias = self;
    self = alias;
    EXPECT_EQ(self.getId(), 4);
    // The id is still 4 here, and expectBasic demands 0. Everything else it checks must have come
    // through the self-assignment untouched.
    self.setId(0);
    expectBasic(self);
}

TEST(CoordSysRecord, AssignmentReportsAnInvalidKindAndKeepsTheCopy) {
    coordSys bad;
    bad.setToZero();
    bad.setType(0);
    bad.setId(3);
    coordSys target;
    CoutCapture out;
    // The data is copied first and checked afterwards, so the exception does not undo the
    // assignment. The target started with kind -1, id -1 and no words, and ends with kind 0, id 3
    // and the 13 basic words.
    const err e = expectErr([&] { target = bad; });
    EXPECT_EQ(e.getFunctionText(), "coordSys::operator=");
    EXPECT_EQ(e.getMessage(), "");
    // The output runs from the inside out: the offending kind, the error raised in checkData, then
    // one trace for each function the error passes through.
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              Lines{"type of coordinate system is 0"} +
                  raised("coordSys::checkData", "unknown coordinate system type") +
                  traced("coordSys::checkData") + traced("coordSys::operator="));
    EXPECT_EQ(target.getType(), 0);
    EXPECT_EQ(target.getId(), 3);
    EXPECT_EQ(wordsProbe::of(target), basicWords);
}

TEST(CoordSysRecord, ComparisonsLookAtTheIdAlone) {
    coordSys a, b;
    a.setId(5);
    b.setId(5);
    b.setToZero();
    // setToZero has put the id back to 0, so it is set again. The two records now differ in kind,
    // words and flag, and still compare equal.
    b.setId(5);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a <= b && a >= b);
    EXPECT_FALSE(a < b || a > b);
    // An unset record has id -1, so it sorts before the basic system with id 0.
    coordSys unset, basic;
    basic.setToZero();
    EXPECT_TRUE(unset < basic);
    EXPECT_TRUE(basic > unset);
    EXPECT_FALSE(basic <= unset);
}

TEST(CoordSysRecord, WordCountAndClear) {
    coordSys cs;
    cs.setToZero();
    cs.setNbrWords(13);
    EXPECT_EQ(cs.getNbrWords(), 13);
    cs.setNbrWords(0);
    EXPECT_EQ(cs.getNbrWords(), 0);
    EXPECT_TRUE(wordsProbe::of(cs).empty());

    // clear keeps the cached axes but drops the flag.
    cs.setToZero();
    cs.setId(6);
    cs.clear();
    EXPECT_EQ(cs.getType(), -1);
    EXPECT_EQ(cs.getId(), -1);
    EXPECT_EQ(cs.getNbrWords(), 0);
    EXPECT_FALSE(cs.getWrt0defined());
    // Restores only the flag, which shows that clear left the old V2 in the cache.
    cs.setWrt0defined(true);
    expectVec(definitionOf(cs).V2, 0, 1, 0);

    // A negative count is refused and changes nothing.
    cs.setToZero();
    CoutCapture out;
    const err e = expectErr([&] { cs.setNbrWords(-1); });
    EXPECT_EQ(e.getFunctionText(), "coordSys::setNbrWords");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("coordSys::setNbrWords", "negative number of words") +
                  traced("coordSys::setNbrWords"));
    expectBasic(cs);
}

TEST(CoordSysRecord, FailedAllocationsLeaveTheTargetAsItWas) {
    using testing_support::AllocationFailureScope;
    coordSys source;
    source.setToZero();
    source.setId(2);

    // A source of another word count: the target needs a new array.
    coordSys wide;
    // A valid kind, so that the assignment below can fail only for lack of memory and not in its
    // check.
    wide.setType(2);
    wide.setId(3);
    wide.setNbrWords(20);
    std::vector<std::int32_t> ramp(20);
    // Each word holds its own index, so finding 19 in word 19 later shows that the contents
    // survived, not just the count.
    for (int k = 0; k < 20; ++k) ramp[k] = k;
    wordsProbe::set(wide, ramp);

    coordSys target;
    target.setToZero();
    // The functions are listed from the innermost outward. The first one's trace is followed by
    // the std::bad_alloc line, and the last one is the function named by the error that reaches
    // the caller.
    struct Case {
        std::function<void()> op;
        Lines functions;
    };
    // The operations work by reference on the same target and wide, one after the other. This
    // holds together because each failure must leave both as they were: target basic with 13
    // words, wide with 20. The last case needs a new array because wide goes from 20 words to 13.
    const Case cases[] = {
        {[&] { target.setNbrWords(40); }, {"coordSys::setNbrWords"}},
        {[&] { target = wide; },
         {"coordSys::setNbrWords", "coordSys::rawCopyData", "coordSys::operator="}},
        {[&] { coordSys copy(source); },
         {"coordSys::setNbrWords", "coordSys::rawCopyData", "coordSys::coordSys"}},
        {[&] { wide.setToZero(); }, {"coordSys::setNbrWords", "coordSys::clear"}},
    };
    for (const Case& c : cases) {
        CoutCapture out;
        const err e = [&] {
            // The scope ends with the lambda, so the checks below, which build strings and
            // vectors, can allocate again.
            const AllocationFailureScope failure(0);
            return expectErr(c.op);
        }();
        EXPECT_EQ(e.getFunctionText(), c.functions.back());
        const Lines lines = withoutLineNumbers(out.lines());
        Lines expected = traced(c.functions[0]);
        expected.push_back("   error type :  std::bad_alloc");
        for (size_t k = 1; k < c.functions.size(); ++k)
            expected = expected + traced(c.functions[k]);
        EXPECT_EQ(lines, expected);
        expectBasic(target);
        EXPECT_EQ(wide.getNbrWords(), 20);
        EXPECT_EQ(wordsProbe::of(wide)[19], 19);
    }

    // A record that holds the count already keeps its array: the systems
    // remade for each converted value allocate nothing.
    const long before = testing_support::allocationCount();
    target.setToZero();
    target = source;
    // Also brings the id back from the source's 2 to 0, which expectBasic needs.
    target.setToZero();
    EXPECT_EQ(testing_support::allocationCount(), before);
    expectBasic(target);
}

TEST(CoordSysKinds, NamesAndIds) {
    using csType = coordSys::csType;
    struct Case {
        const char* name;
        int id;
    };
    // Matching is exact in case, blanks and length. The result -1 stands both for NONE and for an
    // unknown name, so a caller can't tell the two apart by the id.
    const Case byName[] = {{"CORDC", 1},   {"CORDR", 2},  {"CORDS", 3}, {"NONE", -1},
                           {"cordr", -1},  {" CORDR", -1}, {"CORDR ", -1},
                           {"CORD2R", -1}, {"", -1}};
    for (const Case& c : byName) EXPECT_EQ(csType::getIdFromName(c.name), c.id) << c.name;
    // The explicit length 6 keeps the zero byte in the string. A comparison that stopped at the
    // first zero byte would wrongly accept it as CORDR.
    EXPECT_EQ(csType::getIdFromName(std::string("CORDR\0", 6)), -1);
    // Still four entries after the unknown names: a failed lookup must not insert anything.
    EXPECT_EQ(csType::mapNamesIds.size(), 4u);

    // An unknown id gives an empty name, which keeps it distinct from -1 with its name NONE.
    const std::pair<int, const char*> byId[] = {{-1, "NONE"}, {1, "CORDC"}, {2, "CORDR"},
                                                {3, "CORDS"}, {0, ""},      {-2, ""},
                                                {4, ""},      {17, ""}};
    for (const auto& c : byId) EXPECT_EQ(csType::getNameFromId(c.first), c.second) << c.first;
    for (int k : {-1, 1, 2, 3}) EXPECT_EQ(csType::getIdFromName(csType::getNameFromId(k)), k);

    coordSys cs;
    cs.setType(7);
    EXPECT_EQ(cs.getTypeName(), "");
}

TEST(CoordSysKinds, FirstLookupFillsTheTableOnce) {
    using csType = coordSys::csType;
    // Holds only in a process where no name or id has been looked up before; any earlier lookup
    // fills the table.
    EXPECT_TRUE(csType::mapNamesIds.empty());
    EXPECT_EQ(csType::getIdFromName("anything"), -1);
    EXPECT_EQ(csType::mapNamesIds.size(), 4u);
    csType::getIdFromName("CORDS");
    EXPECT_EQ(csType::mapNamesIds.size(), 4u);
}

TEST(CoordSysKinds, SetTypeByName) {
    coordSys cs;
    cs.setType(std::string("CORDS"));
    EXPECT_EQ(cs.getType(), 3);
    EXPECT_EQ(cs.getId(), -1);
    EXPECT_EQ(cs.getNbrWords(), 0);
    EXPECT_FALSE(cs.getWrt0defined());

    // A refused name leaves the kind the record had.
    for (const char* name : {"NONE", "", "CORD2R", "cordc"}) {
        coordSys r;
        r.setToZero();
        CoutCapture out;
        // Two texts are involved: the printed one says "invalid coordSys type name.", while the
        // error handed to the caller carries "invalid type name.".
        const err e = expectErr([&] { r.setType(std::string(name)); });
        EXPECT_EQ(e.getFunctionText(), "coordSys::setType(const std::string &typeName)");
        EXPECT_EQ(e.getMessage(), "invalid type name.");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised("coordSys::setType(const std::string &typeName)",
                         "invalid coordSys type name.") +
                      Lines({"Error caught in :  COMMON/coordSys/coordSys:N",
                             "   in function :  coordSys::setType(const std::string &typeName)",
                             "   with message :  invalid type name."}));
        expectBasic(r);
    }
}

TEST(CoordSysListing, CheckAndWriteRefuseKindsOutsideTheTable) {
    const coordSys fresh;
    EXPECT_TRUE(fresh.checkData());
    // Kind -1 separates the two functions: checkData accepts it, as on the fresh record above, but
    // write refuses it. The kind is tested before any output, so the stream stays empty.
    for (int type : {-1, 0, 7}) {
        coordSys cs;
        cs.setToZero();
        cs.setType(type);
        std::ostringstream os;
        CoutCapture out;
        const err e = expectErr([&] { cs.write(os); });
        EXPECT_EQ(e.getFunctionText(), "coordSys::write");
        EXPECT_EQ(e.getSourcePath(), "COMMON/coordSys/coordSys");
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  Lines{"type of coordinate system is " + std::to_string(type)} +
                      raised("coordSys::write", "unknown coordinate system type") +
                      traced("coordSys::write"));
        EXPECT_EQ(os.str(), "");
        if (type == -1) continue;
        // Drops what write printed, so that the first line found below comes from checkData.
        out.clear();
        const err c = expectErr([&] { cs.checkData(); });
        EXPECT_EQ(c.getFunctionText(), "coordSys::checkData");
        EXPECT_EQ(c.getMessage(), "");
        EXPECT_EQ(out.lines().front(), "type of coordinate system is " + std::to_string(type));
    }
}

TEST(CoordSysListing, WordLines) {
    coordSys cs;
    cs.setToZero();
    cs.setWrt0defined(false);  // the flag plays no part
    cs.setType(1);
    std::ostringstream os;
    cs.write(os);
    std::vector<std::string> lines;
    std::istringstream in(os.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // One heading and one line for each of the 13 words, so word n stands in line n + 1.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "CoordSys with id 0 and type 1");
    const std::string blanks12(12, ' ');
    // The columns are the index, the word as an integer, as characters and as a float,
    // right-aligned in widths 12, 12, 12 and 20, which add up to 56. Word 9 shows 1065353216 and 1
    // because that integer is the bit pattern of 1.0f.
    EXPECT_EQ(lines[1], "           0           0" + blanks12 + std::string(19, ' ') + "0");
    EXPECT_EQ(lines[10], "           9  1065353216" + blanks12 + std::string(19, ' ') + "1");
    EXPECT_EQ(lines[10].size(), 56u);

    // Characters run from the low byte up to the first zero byte, into the
    // next words if need be, and stop at the end of the array.
    coordSys text;
    text.setType(3);
    text.setId(-4);
    text.setNbrWords(3);
    const char bytes[] = {'A', 'B', 'C', '\0', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd'};
    std::vector<std::int32_t> values;
    for (int k = 0; k < 3; ++k) {
        std::uint32_t w = 0;
        // Goes from byte 3 down to byte 0, so the first character lands in the low byte whatever
        // the byte order of the machine. 'A', 'B', 'C', zero becomes 0x00434241.
        for (int b = 3; b >= 0; --b) w = (w << 8) | static_cast<unsigned char>(bytes[4 * k + b]);
        values.push_back(static_cast<std::int32_t>(w));
    }
    wordsProbe::set(text, values);
    std::ostringstream ts;
    text.write(ts);
    std::istringstream tin(ts.str());
    lines.clear();
    for (std::string l; std::getline(tin, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "CoordSys with id -4 and type 3");
    // Offset 24 skips the index and integer columns. Word 0 stops at its zero byte; word 1 has
    // none and runs on into word 2, giving WXYZabcd; word 2 ends with the array.
    EXPECT_EQ(lines[1].substr(24, 12), "         ABC");
    EXPECT_EQ(lines[2].substr(24, 12), "    WXYZabcd");
    EXPECT_EQ(lines[3].substr(24, 12), "        abcd");

    coordSys empty;
    empty.setType(3);
    std::ostringstream es;
    empty.write(es);
    EXPECT_EQ(es.str(), "CoordSys with id -1 and type 3\n");
}
