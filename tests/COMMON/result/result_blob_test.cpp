/*
 * Checks the binary block of a result in both directions: fillBlob against blocks built by hand,
 * and initFromBlob against native, byte-reversed, hand-made and damaged blocks. head() writes the
 * leading part of the hand-built blocks, and the tests append the two counts, five sharing flags,
 * the shared fields, the entry width and the entries. A field equal in all entries is stored once
 * ahead of them, otherwise in each entry, so the expected sizes follow from which fields vary. The
 * refusal tests also check that the receiver, or the output vector, keeps its earlier state. A
 * change of layout must be carried through head(), reversed(), referenceBlock() and the literal
 * offsets in the tests.
 */
#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "support/blob_bytes.hpp"
#include "support/capture.hpp"

using dravik::result;
using key = dravik::result::key;
using values = dravik::result::values;
using lines = std::vector<std::string>;
using block = std::vector<unsigned char>;
using testing_support::bytes;
using testing_support::intAt;
using testing_support::setIntAt;

namespace {

// Header, version, structure and general data up to the name included.
bytes head(int tensorOrder, int format, int id0, int id1, float r0, float r1,
           const std::string& name) {
    // Fixed offsets: class id at 4, class name from 8, zeros from 24, version at 60, structure at
    // 64, general data from 68, name length at 92, name from 96. With a name of N bytes the entry
    // count is at 96 + N and the value count at 100 + N.
    bytes x;
    x.i32(1).i32(10002).text("Pelomarix.Result").zeros(24).i32(4).i32(1).i32(2);
    x.i32(1).i32(1).i32(tensorOrder).i32(format).i32(id0).i32(id1).f32(r0).f32(r1);
    x.i32(static_cast<int>(name.size())).text(name);
    return x;
}

// These numbers must match the arguments 2, 3, 7, -8, 1.5f, -0.25f that tests hand to head(), or
// the byte comparisons fail ahead of the first entry.
result general(const std::string& name) { return resultOf(name, 2, 3, {7, -8, 1.5f, -0.25f}); }

// The block as a machine of the other byte order writes it: every 32-bit
// field reversed, bytes and texts as they stand.
block reversed(block b) {
    // Needs a well-formed block in native order: each length, count and flag that steers the walk
    // is read before its field is swapped.
    std::size_t p = 0;
    auto swap4 = [&] {
        std::reverse(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4);
        p += 4;
    };
    swap4();
    swap4();
    // Skips the class name and its zeros, 8 to 47, which are single bytes and read the same in
    // either order.
    p = 48;
    // Eleven fields of four bytes take p from 48 to 92, where the name length stands.
    for (int i = 0; i < 11; ++i) swap4(); // versions, 1, 1, general data
    const int nameLength = intAt(b, p);
    swap4();
    p += static_cast<std::size_t>(nameLength);
    const int nbrEntries = intAt(b, p);
    swap4();
    const int nbrVals = intAt(b, p);
    swap4();
    bool shared[5];
    for (bool& s : shared) s = b[p++] != 0;
    // Field 3, the sub-layer, is one byte and is stepped over; the other four are swapped. The
    // void(...) gives both arms of the conditional the type swap4 returns.
    for (int f = 0; f < 5; ++f)
        if (shared[f]) f == 3 ? void(++p) : swap4();
    swap4(); // entry width
    // An entry is its unshared fields in flag order, then its values.
    for (int e = 0; e < nbrEntries; ++e) {
        for (int f = 0; f < 5; ++f)
            if (!shared[f]) f == 3 ? void(++p) : swap4();
        for (int v = 0; v < nbrVals; ++v) swap4();
    }
    // If this walk and the layout disagree, p misses the end of the block and the helper reports
    // it, so the mistake is not blamed on the reader.
    EXPECT_EQ(p, b.size());
    return b;
}

// A result with every field different between entries.
result varied(int nbrEntries) {
    // For e = 3 the key is (3, 7, 1, 150 as a char), the system id 0 and the values 3 and -1.5.
    // With seven entries e * 50 reaches 300, which an 8-bit char holds as 44, still apart from the
    // other six.
    result r = general("varied");
    for (int e = 0; e < nbrEntries; ++e)
        r.insertKeyVal(key(e, 10 - e, e - 2, static_cast<char>(e * 50)),
                       vals(e - 3, {float(e), -0.5f * e}));
    return r;
}

} // namespace

TEST(ResultBlob, EmptyResultBlockByteByByte) {
    for (const std::string name : {"", "abc"}) {
        const result r = general(name);
        bytes x = head(2, 3, 7, -8, 1.5f, -0.25f, name);
        // With no entries all five flags are 1, so the shared fields still take 4 + 4 + 4 + 1 + 4
        // = 17 bytes, with fixed values as no entry supplies them, and the entry width is 0. The
        // size is 96 + 8 + 5 + 17 + 4 = 130 plus the name.
        x.i32(0).i32(0).byte(1).byte(1).byte(1).byte(1).byte(1);
        x.i32(-1000000).i32(-1000000).i32(-1000000).byte(0xC0).i32(-64).i32(0);
        ASSERT_EQ(x.b.size(), 130 + name.size());
        EXPECT_EQ(r.getBlobSize(), static_cast<int>(x.b.size()));
        block b;
        r.fillBlob(b);
        EXPECT_EQ(b, x.b);

        result back;
        // The entry put in first shows that reading replaces the old contents instead of adding to
        // them.
        back.insertKeyVal(key(1, 1, -999, 0), vals(0, {1.0f}));
        back.initFromBlob(b);
        expectSameResult(back, r);
    }
}

TEST(ResultBlob, TwoEntryBlocksByteByByte) {
    // The size is worked out separately from the expected bytes, so a slip in either one stops the
    // case before the writer is judged by it.
    struct blockCase {
        const char* what;
        std::function<result()> make;
        std::function<bytes()> expected;
        std::size_t size;
    };
    const blockCase cases[] = {
        {"entries differ in the node only",
         [] {
             // Node 9 goes in first but node 7 leads the expected block: entries are written in
             // key order, not in order of insertion.
             result r = general("Stress");
             r.insertKeyVal(key(5, 9, 1, 101), vals(3, {4.0f, 5.0f, 6.0f}));
             r.insertKeyVal(key(5, 7, 1, 101), vals(3, {1.0f, 2.0f, 3.0f}));
             return r;
         },
         [] {
             bytes x = head(2, 3, 7, -8, 1.5f, -0.25f, "Stress");
             // The node alone is unshared. The other four fields take 13 bytes ahead of the
             // entries, and an entry is 4 bytes of node plus 3 values of 4, hence the width 16.
             x.i32(2).i32(3).byte(1).byte(0).byte(1).byte(1).byte(1);
             x.i32(5).i32(1).byte(101).i32(3).i32(16);
             x.i32(7).f32(1.0f).f32(2.0f).f32(3.0f);
             x.i32(9).f32(4.0f).f32(5.0f).f32(6.0f);
             return x;
         },
         126 + 6 + 2 * (4 + 4 * 3)},
        {"entries differ in every field",
         [] {
             result r = general("x");
             r.insertKeyVal(key(4, 5, 6, 101), vals(-6, {-2.0f}));
             r.insertKeyVal(key(1, 2, 3, -5), vals(0, {1.0f}));
             return r;
         },
         [] {
             bytes x = head(2, 3, 7, -8, 1.5f, -0.25f, "x");
             // Nothing is shared, so the width follows the flags directly: 17 bytes of fields and
             // 4 for the one value make 21.
             x.i32(2).i32(1).byte(0).byte(0).byte(0).byte(0).byte(0).i32(21);
             // 0xFB is sub-layer -5 as a single byte.
             x.i32(1).i32(2).i32(3).byte(0xFB).i32(0).f32(1.0f);
             x.i32(4).i32(5).i32(6).byte(101).i32(-6).f32(-2.0f);
             return x;
         },
         113 + 1 + 2 * 21},
    };
    for (const blockCase& c : cases) {
        SCOPED_TRACE(c.what);
        const result r = c.make();
        const block expected = c.expected().b;
        ASSERT_EQ(expected.size(), c.size);
        EXPECT_EQ(r.getBlobSize(), static_cast<int>(c.size));
        block b;
        r.fillBlob(b);
        EXPECT_EQ(b, expected);
        result back;
        // Reads the hand-written block rather than the one just filled, so a writer and a reader
        // that are wrong in the same way cannot agree with each other.
        back.initFromBlob(expected);
        expectSameResult(back, r);
    }
}

namespace {

// The block of a result written field by field from a look at all its
// entries: the reference the writer's one-pass layout is checked against.
block referenceBlock(const result& r) {
    // Needs at least one entry, as the first is read without a check, and one number of values
    // throughout, as the first entry's count is used for all.
    const auto& data = r.getData();
    bytes x = head(r.getTensorOrder(), r.getFormat(), r.getIntId(0), r.getIntId(1),
                   r.getRealId(0), r.getRealId(1), r.getName());
    const auto first = data.begin();
    const key& k0 = first->first;
    const auto v0 = first->second;
    // A flag that has turned false stays false, so a field that returns to its first value is
    // still stored per entry: the cids 3, 3, 9, 3 are not shared.
    bool shared[5] = {true, true, true, true, true};
    for (const auto& e : data) {
        shared[0] = shared[0] && e.first.getElemId() == k0.getElemId();
        shared[1] = shared[1] && e.first.getNodeId() == k0.getNodeId();
        shared[2] = shared[2] && e.first.getLayerId() == k0.getLayerId();
        shared[3] = shared[3] && e.first.getSubLayerId() == k0.getSubLayerId();
        shared[4] = shared[4] && e.second.getCid() == v0.getCid();
    }
    const int nbrVals = v0.getNbrVals();
    x.i32(r.getSize()).i32(nbrVals);
    for (bool s : shared) x.byte(s ? 1 : 0);
    // Called once with true for the shared fields and once per entry with false for the rest,
    // which keeps the field order the same in both places.
    auto fields = [&](const key& k, const result::recordView& v, bool wanted) {
        if (shared[0] == wanted) x.i32(k.getElemId());
        if (shared[1] == wanted) x.i32(k.getNodeId());
        if (shared[2] == wanted) x.i32(k.getLayerId());
        if (shared[3] == wanted) x.byte(static_cast<unsigned char>(k.getSubLayerId()));
        if (shared[4] == wanted) x.i32(v.getCid());
    };
    fields(k0, v0, true);
    const int widths[5] = {4, 4, 4, 1, 4};
    // For 3 values with the node alone unshared this comes to 12 + 4 = 16.
    int entryWidth = 4 * nbrVals;
    for (int f = 0; f < 5; ++f)
        if (!shared[f]) entryWidth += widths[f];
    x.i32(entryWidth);
    for (const auto& e : data) {
        fields(e.first, e.second, false);
        for (int i = 0; i < nbrVals; ++i) x.f32(e.second.getConstVals()[i]);
    }
    return x.b;
}

} // namespace

TEST(ResultBlob, FieldsThatStopBeingSharedLateAreWrittenPerEntry) {
    // Seven entries (the writer guesses the shared fields from the first,
    // second, middle and last ones) whose fields differ from the first entry
    // at the positions given, each field alone or several together.
    struct lateCase {
        const char* what;
        // A 0 does not mean "differs at entry 0" but "grows along all entries". Each case needs
        // one key field at 0, or entries would share a key and the result would hold fewer than
        // seven.
        int elemAt, nodeAt, layerAt, subLayerAt, cidAt; // -1: never
    };
    const lateCase cases[] = {
        {"layer at entry 1", -1, 0, 1, -1, -1},     {"layer at entry 2", -1, 0, 2, -1, -1},
        {"sub-layer at entry 4", -1, 0, -1, 4, -1}, {"cid at entry 5", -1, 0, -1, -1, 5},
        {"cid at the last entry", -1, 0, -1, -1, 6},
        {"element at the last entry", 6, 0, -1, -1, -1},
        {"node at the last entry", -1, 6, 0, -1, -1},
        {"three fields at three entries", -1, 0, 2, 5, 4},
        {"three fields at one entry", -1, 0, 4, 4, 4},
    };
    // With no values an entry is just its unshared fields, for example 8 bytes of node and layer
    // in the first case.
    for (const int nbrVals : {0, 1, 2, 3, 6, 7}) {
        for (const lateCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", values " + std::to_string(nbrVals));
            result r = general("late");
            // A field given as 0 varies along the entries and keeps their
            // keys apart; another one holds its first value up to the
            // entry given and another value from there on, or only there.
            for (int e = 0; e < 7; ++e) {
                // For "cid at entry 5" the nodes run from 20 to 26, the cid is 9 at entry 5 and 3
                // elsewhere, and the other fields keep their base, since -1 matches no e.
                auto field = [e](int at, int base, int other) {
                    if (at == 0) return base + e;
                    return e == at ? other : base;
                };
                values v;
                v.setCid(field(c.cidAt, 3, 9));
                v.setNbrVals(nbrVals);
                for (int i = 0; i < nbrVals; ++i) v.getVals()[i] = 0.5f * e - i;
                r.insertKeyVal(key(field(c.elemAt, 10, 11), field(c.nodeAt, 20, 27),
                                   field(c.layerAt, 1, -5),
                                   static_cast<char>(field(c.subLayerAt, 101, 102))),
                               v);
            }
            ASSERT_EQ(r.getSize(), 7);
            const block expected = referenceBlock(r);
            // The vector starts with five stale bytes, so fillBlob has to set its size and
            // overwrite its beginning.
            block b(5, 0x11);
            r.fillBlob(b);
            EXPECT_EQ(b, expected);
            EXPECT_EQ(r.getBlobSize(), static_cast<int>(expected.size()));
            result back;
            back.initFromBlob(b);
            expectSameResult(back, r);
        }
    }
}

TEST(ResultBlob, RoundTripInBothByteOrders) {
    struct roundTrip {
        const char* what;
        result r;
        int size; // -1: not checked
    };
    std::vector<roundTrip> cases;
    cases.push_back({"empty", general("empty"), 130 + 5});
    {
        result r = general("one");
        r.insertKeyVal(key(3, -999, -999, 0), vals(-1, {1.0f, 2.0f, 3.0f}));
        // A single entry differs from no other, so all its fields are shared and it adds just 12
        // bytes of values to the size of an empty result.
        cases.push_back({"one entry", r, 130 + 3 + 4 * 3});
    }
    cases.push_back({"every field varies", varied(7), -1});
    {
        // Complex tensors: 12 values each, with negative zero and NaN bits.
        result r = general("complex");
        values v = vals(-4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        // Under == a lost sign of zero would go unnoticed and a NaN would differ even from itself,
        // so these values need more than a plain float comparison.
        v.getVals()[0] = -0.0f;
        r.insertKeyVal(key(8, 1, -2004, 50), v);
        v.getVals()[11] = std::numeric_limits<float>::quiet_NaN();
        r.insertKeyVal(key(8, 2, -2004, 50), v);
        cases.push_back({"twelve values", r, -1});
    }
    {
        result r = general("no values");
        for (int e = 1; e <= 3; ++e) r.insertKeyVal(key(e, 0, -999, 0), values());
        // The element changes from one shared copy to three, one per entry, which adds 2 * 4 bytes
        // to the size of an empty result.
        cases.push_back({"records without values", r, 130 + 9 + 2 * 4});
    }
    {
        // Coordinate-system ids of every size, one per entry: the reader
        // gives each record its id while it fills the values in place.
        result r = general("any ids");
        int e = 0;
        for (int cid : {INT_MAX, INT_MIN, 1 << 28, -(1 << 28) - 1, 0})
            r.insertKeyVal(key(++e, 0, -999, 0), vals(cid, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));
        cases.push_back({"ids of any size", r, -1});
    }
    for (const roundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        block native;
        c.r.fillBlob(native);
        EXPECT_EQ(c.r.getBlobSize(), static_cast<int>(native.size()));
        if (c.size >= 0) {
            EXPECT_EQ(native.size(), static_cast<std::size_t>(c.size));
        }
        // initFromBlob is given the block and nothing else, so it has to tell the byte order from
        // the block itself. The receiver starts with two entries of its own, which must be gone
        // afterwards.
        for (const block& b : {native, reversed(native)}) {
            result back = varied(2);
            back.initFromBlob(b);
            expectSameResult(back, c.r);
            // The records come back held as they were: values alone when
            // of one count and one system.
            EXPECT_EQ(back.getData().entryBytes(), c.r.getData().entryBytes());
        }
    }
}

TEST(ResultBlob, NameFieldReadsUpToItsFirstZeroAndVectorSizing) {
    // The name field holds N bytes, the name then zeros.
    bytes x = head(0, 1, 0, 0, 0.0f, 0.0f, std::string("ab\0\0\0", 5));
    x.i32(0).i32(1).byte(0).byte(0).byte(0).byte(0).byte(0).i32(21);
    result back;
    back.initFromBlob(x.b);
    EXPECT_EQ(back.getName(), "ab");

    const result v = varied(3);
    block fresh, shorter(3, 0xFF);
    v.fillBlob(fresh);
    v.fillBlob(shorter);
    EXPECT_EQ(shorter, fresh);
}

TEST(ResultBlob, MixedValueCountsAreRefused) {
    result r = general("mixed");
    // A block has a single value count for all its entries, so records of 3 and of 6 values cannot
    // be written together.
    r.insertKeyVal(key(1, 1, -999, 0), vals(0, {1.0f, 2.0f, 3.0f}));
    r.insertKeyVal(key(2, 1, -999, 0), vals(0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}));
    block b(7, 0x55);
    CoutCapture cap;
    dravik::err e = expectErr([&] { r.fillBlob(b); });
    EXPECT_EQ(e.getFunctionText(), "result::fillBlob");
    EXPECT_EQ(withoutLineNumbers(cap.lines()),
              (lines{"Error in function result::saveInBlob (COMMON/result/blob:N) :",
                     "   entries hold different numbers of values",
                     "Error caught in :  COMMON/result/blob:N",
                     "   in function :  result::fillBlob", "   with message :  "}));
    // A refused fillBlob leaves the caller's vector as it was, size and bytes, so no half-written
    // block is left behind.
    EXPECT_EQ(b, block(7, 0x55));
}

namespace {

// Two entries differing in the node, name "Stress": N at 92, K at 102, V at
// 106, the entries from byte 132, 164 bytes.
result stressPair() {
    // The entries start at 96 + 6 + 8 + 5 + 13 + 4 = 132 and take 16 bytes each. The name must
    // stay six bytes long, because the tests below use 102, 106 and 132 as literal offsets.
    result r = general("Stress");
    r.insertKeyVal(key(5, 7, 1, 101), vals(3, {1.0f, 2.0f, 3.0f}));
    r.insertKeyVal(key(5, 9, 1, 101), vals(3, {4.0f, 5.0f, 6.0f}));
    return r;
}

} // namespace

TEST(ResultBlob, BadBlocksAreRefusedAndChangeNothing) {
    const result base = stressPair();
    block good;
    base.fillBlob(good);
    // If the layout moved, the offsets below would damage other fields than their cases name, so
    // the test stops here.
    ASSERT_EQ(good.size(), 164u);

    const std::string ours = "Error in function result::retrieveFromBlob (COMMON/result/blob:N) :";
    const std::string tooShort = "   BLOB too short for the result it describes";
    const std::string notResult = "   BLOB cannot correspond to Pelomarix.Result object";
    const std::string entries = "   BLOB too short for the entries it announces";
    // The lines in head are those printed ahead of the three that initFromBlob adds in each case.
    struct badCase {
        const char* what;
        std::function<void(block&)> spoil;
        lines head;
    };
    // Each case damages a fresh copy. The header alone is 60 bytes, and one byte less is refused
    // by a different function. INT_MAX entries of 16 bytes, or INT_MAX values of 4, exceed a
    // 32-bit int, so the length check has to give the right answer for such products too. Three
    // entries would need 48 bytes where 32 remain.
    const badCase cases[] = {
        {"59 bytes", [](block& b) { b.resize(59); },
         {"Error in function blob::get_BLOB_Pelomarix_class_id (COMMON/blob/blob:N) :",
          "   BLOB cannot correspond to Pelomarix object",
          "Error caught in :  COMMON/blob/blob:N",
          "   in function :  blob::get_BLOB_Pelomarix_class_id(...)", "   with message :  "}},
        {"60 bytes", [](block& b) { b.resize(60); }, {ours, notResult}},
        {"79 bytes", [](block& b) { b.resize(79); }, {ours, notResult}},
        {"class id", [](block& b) { setIntAt(b, 4, 10001); }, {ours, notResult}},
        {"class name",
         [](block& b) { std::memcpy(b.data() + 8, "Pelomarix.Group\0", 16); }, {ours, notResult}},
        {"version", [](block& b) { setIntAt(b, 60, 2); },
         {"version = 2", ours, "   Maximum accepted version is 1"}},
        {"structure", [](block& b) { setIntAt(b, 64, 3); },
         {"structure = 3", ours, "   Maximum accepted structure is 1"}},
        {"90 bytes", [](block& b) { b.resize(90); }, {ours, tooShort}},
        {"negative name length", [](block& b) { setIntAt(b, 92, -1); },
         {ours, "   negative name length in BLOB"}},
        {"name beyond the end", [](block& b) { setIntAt(b, 92, 1000); }, {ours, tooShort}},
        // A count below 0 reads no entry, and the entries' bytes are left over.
        {"negative entry count", [](block& b) { setIntAt(b, 102, -1); },
         {"bSize = 164", "shift = 132", ours, "   bSize!=shift"}},
        {"negative value count", [](block& b) { setIntAt(b, 106, -3); },
         {ours, "   negative number of values in BLOB"}},
        {"huge entry count", [](block& b) { setIntAt(b, 102, INT_MAX); }, {ours, entries}},
        {"huge value count", [](block& b) { setIntAt(b, 106, INT_MAX); }, {ours, entries}},
        {"one entry too many", [](block& b) { setIntAt(b, 102, 3); }, {ours, entries}},
        {"one byte short", [](block& b) { b.pop_back(); }, {ours, entries}},
        {"one byte left over", [](block& b) { b.push_back(0); },
         {"bSize = 165", "shift = 164", ours, "   bSize!=shift"}},
    };
    for (const badCase& c : cases) {
        SCOPED_TRACE(c.what);
        block b = good;
        c.spoil(b);
        result r = varied(3);
        // The receiver must come through a failed read unchanged, however far into the block the
        // damage lies: the left-over byte shows up after both entries.
        const result before(r);
        CoutCapture cap;
        dravik::err e = expectErr([&] { r.initFromBlob(b); });
        EXPECT_EQ(e.getFunctionText(), "result::initFromBlob");
        lines expected = c.head;
        expected.insert(expected.end(), {"Error caught in :  COMMON/result/blob:N",
                                         "   in function :  result::initFromBlob",
                                         "   with message :  "});
        EXPECT_EQ(withoutLineNumbers(cap.lines()), expected);
        expectSameResult(r, before);
    }
}

TEST(ResultBlob, ANegativeEntryCountReadsNoEntry) {
    const result base = stressPair();
    block b;
    base.fillBlob(b);
    // Cuts off the 32 bytes of entries, so a count of 0 or less ends exactly at the end of the
    // block. With those bytes kept, a count of -1 is refused because they are left over.
    b.resize(132);
    for (int count : {0, -1, INT_MIN}) {
        SCOPED_TRACE(count);
        setIntAt(b, 102, count);
        result r = varied(3);
        r.initFromBlob(b);
        EXPECT_EQ(r.getSize(), 0);
        EXPECT_EQ(r.getName(), "Stress");
        EXPECT_EQ(r.getTensorOrder(), base.getTensorOrder());
        EXPECT_EQ(r.getFormat(), base.getFormat());
    }
}

TEST(ResultBlob, EveryTruncationIsRefused) {
    block native;
    // These five entries share no field, so the block has 96 + 6 + 8 + 5 + 4 bytes and five
    // entries of 17 + 8, 244 in all. Each byte order is cut at 0 to 243 bytes.
    varied(5).fillBlob(native);
    for (const block& full : {native, reversed(native)}) {
        for (std::size_t n = 0; n < full.size(); ++n) {
            const block b(full.begin(), full.begin() + static_cast<long>(n));
            result r = varied(2);
            const result before(r);
            CoutCapture cap;
            dravik::err e = expectErr([&] { r.initFromBlob(b); });
            EXPECT_EQ(e.getFunctionText(), "result::initFromBlob") << n;
            expectSameResult(r, before);
        }
    }
}

TEST(ResultBlob, HandMadeBlocks) {
    {
        // All four ids shared (any non-zero flag byte counts), one entry.
        bytes x = head(0, 1, 0, 0, 0.0f, 0.0f, "one key");
        // Just the system id is stored per entry, so the width is 4 + 4 = 8. With all four ids
        // shared the entries cannot differ in key, so one entry is the largest count that can be
        // accepted.
        x.i32(1).i32(1).byte(1).byte(7).byte(1).byte(255).byte(0);
        x.i32(5).i32(7).i32(-999).byte(0).i32(8);
        x.i32(1).f32(1.0f);
        result r;
        r.initFromBlob(x.b);
        ASSERT_EQ(r.getSize(), 1);
        EXPECT_TRUE(r.getData().begin()->first == key(5, 7, -999, 0));
        EXPECT_TRUE(sameRecord(r.getData().begin()->second, vals(1, {1.0f})));
    }
    {
        // No entries but a value count: the block ends right after E.
        bytes x = head(1, 2, 3, 4, 5.0f, 6.0f, "none");
        // The width is 17 + 3 * 4 = 29 although no entry follows, and the block is 96 + 4 + 8 + 5
        // + 4 = 117 bytes long.
        x.i32(0).i32(3).byte(0).byte(0).byte(0).byte(0).byte(0).i32(29);
        result r = varied(2);
        r.initFromBlob(x.b);
        EXPECT_EQ(r.getSize(), 0);
        EXPECT_EQ(r.getName(), "none");
        EXPECT_EQ(r.getFormat(), 2);
        EXPECT_EQ(r.getRealId(1), 6.0f);

        // Four more bytes make 121, and with no entry to account for them the block is refused.
        x.i32(0);
        const result before(r);
        CoutCapture cap;
        expectErr([&] { r.initFromBlob(x.b); });
        EXPECT_EQ(withoutLineNumbers(cap.lines())[0], "bSize = 121");
        expectSameResult(r, before);
    }
}

// A result holds one entry per key: a block that names a key twice was not
// written from one, and keeping either entry would drop the other without a
// word. Refused, the receiver as it was, whether the two entries follow each
// other, are apart, or share every id of the block.
TEST(ResultBlob, BlockNamingAKeyTwiceIsRefused) {
    struct badCase {
        const char* what;
        block b;
    };
    std::vector<badCase> cases;
    {
        // Element, layer, sub-layer and system shared; the nodes 7, 7.
        bytes x = head(0, 1, 0, 0, 0.0f, 0.0f, "dup");
        x.i32(2).i32(1).byte(1).byte(0).byte(1).byte(1).byte(1);
        x.i32(5).i32(-999).byte(0).i32(0).i32(8);
        x.i32(7).f32(1.0f).i32(7).f32(2.0f);
        cases.push_back({"in a row", x.b});
    }
    {
        // The nodes 7, 3, 7: out of order, the two apart.
        bytes x = head(0, 1, 0, 0, 0.0f, 0.0f, "apart");
        // Comparing each entry with the one before it would see 7, 3 and 3, 7 as distinct, so this
        // case needs a check that goes beyond neighbours in the block.
        x.i32(3).i32(1).byte(1).byte(0).byte(1).byte(1).byte(1);
        x.i32(5).i32(-999).byte(0).i32(0).i32(8);
        x.i32(7).f32(1.0f).i32(3).f32(2.0f).i32(7).f32(3.0f);
        cases.push_back({"apart", x.b});
    }
    {
        // All four ids shared, three entries.
        bytes x = head(0, 1, 0, 0, 0.0f, 0.0f, "one key");
        // The entries' own bytes all differ, system ids 1, 2, 3 and their values, yet the key is
        // the same because the system id is not part of it.
        x.i32(3).i32(1).byte(1).byte(7).byte(1).byte(255).byte(0);
        x.i32(5).i32(7).i32(-999).byte(0).i32(8);
        x.i32(1).f32(1.0f).i32(2).f32(2.0f).i32(3).f32(3.0f);
        cases.push_back({"every id shared", x.b});
    }
    {
        // Found by fuzzing: entries in key order, one key twice in a row.
        std::string path = __FILE__;
        path = path.substr(0, path.find_last_of('/')) + "/data/equalKeysInOneRun.blk";
        // Binary mode together with istreambuf_iterator takes the bytes as stored; text mode may
        // translate line ends, and a formatted iterator would skip white space.
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        cases.push_back({"fuzzed", block((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>())});
    }
    for (const badCase& c : cases) {
        SCOPED_TRACE(c.what);
        // reversed() reads the counts in native order, so the blocks listed above, the stored one
        // included, must be in the byte order of the machine running the test.
        for (const block& b : {c.b, reversed(c.b)}) {
            result r = varied(2);
            const result before(r);
            CoutCapture cap;
            dravik::err e = expectErr([&] { r.initFromBlob(b); });
            EXPECT_EQ(e.getFunctionText(), "result::initFromBlob");
            EXPECT_EQ(withoutLineNumbers(cap.lines()),
                      (lines{"Error in function result::retrieveFromBlob (COMMON/result/blob:N) :",
                             "   BLOB holds two entries of one key",
                             "Error caught in :  COMMON/result/blob:N",
                             "   in function :  result::initFromBlob", "   with message :  "}));
            expectSameResult(r, before);
        }
    }
}
