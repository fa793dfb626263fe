/*
 * Checks the binary block format of blob: a 60-byte header followed by a payload, readable in
 * either byte order. Blocks are built by hand with the append helpers or written with
 * put_BLOB_header and filler, then read back with get_BLOB_Pelomarix_class_id, get_BLOB_value or
 * cursor. The header reader yields a swap flag, and the payload readers take such a flag as an
 * argument. Cursor and filler start at byte 60 unless given another position. Failure tests check
 * both the error and that outputs, positions or blocks stay as they were.
 */
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/blob/blob.hpp"
#include "COMMON/util/util.hpp"
#include "support/capture.hpp"

using dravik::blob;
using dravik::err;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;

namespace {

using Bytes = std::vector<unsigned char>;

// The cursor and the filler refuse under the function text of the payload
// reader or writer that uses them.
const char* const reader = "result::retrieveFromBlob";
// Pointers are enough here: the tests compare these names as text with the function text carried
// by the err.
const char* const writer = "result::saveInBlob";

// The kinds are only used to select an overload; nothing of them is read.
alignas(16) unsigned char kindStorage[16];
// No result is ever constructed in kindStorage, so this reference may select an overload but must
// not be used to reach a member.
const dravik::result& aResult() { return *reinterpret_cast<const dravik::result*>(kindStorage); }
const dravik::group& aGroup() { return *reinterpret_cast<const dravik::group*>(kindStorage); }

// Looks at the lowest-addressed byte of the value 1, which is 1 only when the low byte is stored
// first.
bool hostIsLittleEndian() {
    const std::uint32_t one = 1;
    unsigned char b;
    std::memcpy(&b, &one, 1);
    return b == 1;
}

// Shifting makes the output independent of the host: 10002, or 0x2712, always becomes 00 00 27 12.
void appendBigEndian(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// Mirror of appendBigEndian: 10002 becomes 12 27 00 00.
void appendLittleEndian(Bytes& b, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// Appends exactly width bytes, cutting longer text and padding shorter text with NULs. Text that
// fills the width gets no terminator.
void appendText(Bytes& b, const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? s[i] : 0);
}

// A header in big-endian order, as a machine of the other byte order writes it.
Bytes bigEndianResultHeader() {
    // The fields are the order marker 1, the class id, a 40-byte name and three version words: 4 +
    // 4 + 40 + 12 = 60 bytes.
    Bytes b;
    appendBigEndian(b, 1);
    appendBigEndian(b, 10002);
    appendText(b, "Pelomarix.Result", 40);
    appendBigEndian(b, 4);
    appendBigEndian(b, 1);
    appendBigEndian(b, 2);
    return b;
}

// The initial values differ from anything a valid header in these tests yields, so a refused read
// that still wrote an output shows up.
struct Header {
    bool swap = false;
    int id = -5;
    std::string name = "untouched";
    int v1 = -5, v2 = -5, v3 = -5;
};

// Only the pointer and size are passed on, so b must hold at least size bytes.
Header readHeader(const Bytes& b, int size) {
    Header h;
    blob::get_BLOB_Pelomarix_class_id(b.data(), size, h.swap, h.id, h.name, h.v1, h.v2, h.v3);
    return h;
}

// Works on its own copy of v. For example 4, or 0x00000004, becomes 0x04000000.
std::int32_t byteSwapped(std::int32_t v) {
    dravik::util::swapEndiannes4(&v);
    return v;
}

} // namespace

TEST(Blob, ClassNamesAndIds) {
    const std::string& r = blob::getClassName(aResult());
    const std::string& g = blob::getClassName(aGroup());
    EXPECT_EQ(r, "Pelomarix.Result");
    EXPECT_EQ(g, "Pelomarix.Group");
    EXPECT_EQ(r.size(), 16u);
    EXPECT_EQ(g.size(), 15u);
    // Repeated calls must return the same stored string, not a new one, so callers may keep the
    // reference.
    EXPECT_EQ(&r, &blob::getClassName(aResult()));
    EXPECT_EQ(&g, &blob::getClassName(aGroup()));
    EXPECT_EQ(blob::getClassID(aResult()), 10002);
    EXPECT_EQ(blob::getClassID(aGroup()), 10001);
}

TEST(Blob, HeaderWrittenAndReadInOwnByteOrder) {
    // The 0xAB filling proves that the zeros found below were written by put_BLOB_header and were
    // not there before.
    Bytes b(60, 0xAB);
    blob::put_BLOB_header(writer, b, blob::getClassID(aGroup()), blob::getClassName(aGroup()));
    // The name field is NUL padded after the 15 letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[8]), 15), "Pelomarix.Group");
    // The name field starts at byte 8. Its 15 letters end at byte 22, and the padding runs to byte
    // 47.
    for (int i = 23; i < 48; ++i) EXPECT_EQ(b[i], 0) << i;

    Header h = readHeader(b, 60);
    // The block was written by this host, so the marker reads as 1 and no swap is needed.
    EXPECT_FALSE(h.swap);
    EXPECT_EQ(h.id, 10001);
    EXPECT_EQ(h.name, "Pelomarix.Group");
    EXPECT_EQ(h.v1, 4);
    EXPECT_EQ(h.v2, 1);
    EXPECT_EQ(h.v3, 2);
}

TEST(Blob, HeaderWrittenInOppositeByteOrder) {
    Bytes b = bigEndianResultHeader();
    // Stops the test if the hand-made header has the wrong length, because readHeader is told to
    // expect 60 bytes.
    ASSERT_EQ(b.size(), 60u);
    Header h = readHeader(b, 60);
    // A big-endian block needs swapping only on a little-endian host; elsewhere it is already in
    // native order.
    EXPECT_EQ(h.swap, hostIsLittleEndian());
    EXPECT_EQ(h.id, 10002);
    EXPECT_EQ(h.name, "Pelomarix.Result");
    EXPECT_EQ(h.v1, 4);
    EXPECT_EQ(h.v2, 1);
    EXPECT_EQ(h.v3, 2);
}

TEST(Blob, AnyMarkerOtherThanOneSetsTheSwapFlag) {
    // The marker is not validated: 0, 2 and -1 are no swapped form of 1, yet each turns swapping
    // on.
    for (int marker : {0, 2, -1}) {
        Bytes b(60, 0);
        blob::put_BLOB_header(writer, b, 10002, "Pelomarix.Result");
        std::memcpy(b.data(), &marker, 4);
        Header h = readHeader(b, 60);
        EXPECT_TRUE(h.swap) << marker;
        // The id was stored in host order, so reading it under a forced swap gives its reversed
        // bytes. The name is plain bytes and is not affected.
        EXPECT_EQ(h.id, byteSwapped(10002)) << marker;
        EXPECT_EQ(h.v1, byteSwapped(4)) << marker;
        EXPECT_EQ(h.name, "Pelomarix.Result");
    }
}

TEST(Blob, ClassNameFieldStopsAtNulOrFortyBytes) {
    Bytes b(60, 0);
    blob::put_BLOB_header(writer, b, 1, std::string(50, 'x'));
    // The name fills its field with no NUL, so the reader has to stop by count at 40 characters.
    EXPECT_EQ(readHeader(b, 60).name, std::string(40, 'x'));
    EXPECT_EQ(b[48], 4);  // the long name did not spill into the version words

    // Byte 13 is the sixth character of the name, so a NUL there leaves five.
    b[8 + 5] = 0;
    EXPECT_EQ(readHeader(b, 60).name, "xxxxx");
}

TEST(Blob, ShortOrMissingBlockIsRefusedAndOutputsUntouched) {
    Bytes b(60, 0);
    blob::put_BLOB_header(writer, b, 10002, "Pelomarix.Result");
    // The buffer really holds 60 bytes; only the stated size is wrong. 59 is one byte short, and
    // the negative sizes would look huge if converted to unsigned before the test.
    for (int size : {59, 0, -1, std::numeric_limits<int>::min()}) {
        CoutCapture cap;
        Header h;
        err e = expectErr([&] {
            blob::get_BLOB_Pelomarix_class_id(b.data(), size, h.swap, h.id, h.name, h.v1, h.v2,
                                             h.v3);
        });
        EXPECT_EQ(withoutLineNumbers(cap.lines()),
                  (std::vector<std::string>{
                      "Error in function blob::get_BLOB_Pelomarix_class_id "
                      "(COMMON/blob/blob:N) :",
                      "   BLOB cannot correspond to Pelomarix object",
                      "Error caught in :  COMMON/blob/blob:N",
                      "   in function :  blob::get_BLOB_Pelomarix_class_id(...)",
                      "   with message :  "}))
            << size;
        EXPECT_EQ(e.getFunctionText(), "blob::get_BLOB_Pelomarix_class_id(...)");
        EXPECT_EQ(e.getSourcePath(), "COMMON/blob/blob");
        // The reason is printed where the error is raised; the err passed on after the trace
        // carries no message.
        EXPECT_EQ(e.getMessage(), "");
        EXPECT_EQ(h.id, -5);
        EXPECT_EQ(h.name, "untouched");
        EXPECT_EQ(h.v1, -5);
    }

    CoutCapture cap;
    Header h;
    // A null block must be refused even though the stated size of 60 would be enough.
    expectErr([&] {
        blob::get_BLOB_Pelomarix_class_id(nullptr, 60, h.swap, h.id, h.name, h.v1, h.v2, h.v3);
    });
    EXPECT_EQ(cap.lines().at(1), "   BLOB cannot correspond to Pelomarix object");
    EXPECT_EQ(h.name, "untouched");
}

TEST(Blob, ValueReaders) {
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    double d;
    blob::get_BLOB_value(eight, false, d);
    // Compares bytes rather than doubles, since only the byte order matters here and not the
    // number they form.
    EXPECT_EQ(std::memcmp(&d, eight, 8), 0);
    // The swap must reverse all eight bytes as one unit; swapping two 4-byte halves separately
    // would give 4 3 2 1 8 7 6 5.
    blob::get_BLOB_value(eight, true, d);
    const unsigned char reversed[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(&d, reversed, 8), 0);

    // Unaligned reads of int and float, both orders.
    unsigned char words[9] = {0, 0, 0, 0x27, 0x12, 0x3F, 0x80, 0, 0};
    int i;
    // The stored bytes are big-endian, hence a swap on little-endian hosts. From offset 1 they are
    // 00 00 27 12, which is 10002; from offset 5 they are 3F 80 00 00, which is 1.0f.
    blob::get_BLOB_value(words + 1, hostIsLittleEndian(), i);
    EXPECT_EQ(i, 10002);
    float f;
    blob::get_BLOB_value(words + 5, hostIsLittleEndian(), f);
    EXPECT_EQ(f, 1.0f);

    const unsigned char byte = 0xC3;
    char c1, c2;
    blob::get_BLOB_value(&byte, false, c1);
    // A single byte has no order, so the swap flag must make no difference.
    blob::get_BLOB_value(&byte, true, c2);
    EXPECT_EQ(c1, static_cast<char>(0xC3));
    EXPECT_EQ(c2, c1);

    const unsigned char text[] = {'a', 'b', 0, 'c', 'd'};
    std::string s = "old";
    // Length 0 has to clear the old text, not leave it in place.
    blob::get_BLOB_value(text, 0, false, s);
    EXPECT_EQ(s, "");
    // Reading ends at the NUL after "ab" although five bytes are allowed, and the swap flag does
    // not reorder text.
    blob::get_BLOB_value(text, 5, true, s);
    EXPECT_EQ(s, "ab");
    // There is no NUL before the end of the array, so the length alone has to stop the read.
    blob::get_BLOB_value(text + 3, 2, false, s);
    EXPECT_EQ(s, "cd");
}

TEST(BlobCursor, ReadsBothByteOrders) {
    Bytes le, be;
    // Sixty zero bytes stand in for the header, which the cursor skips without examining it.
    for (Bytes* b : {&le, &be}) b->assign(60, 0);
    auto append = [&](std::uint32_t v) {
        appendLittleEndian(le, v);
        appendBigEndian(be, v);
    };
    append(static_cast<std::uint32_t>(-7));
    append(0x3FC00000u);  // 1.5f
    append(0x40091EB8u);  // high word of 3.14 as a double
    append(0x51EB851Fu);  // low word
    for (Bytes* b : {&le, &be}) {
        b->push_back('Z');
        // Six bytes are stored for four letters, so the cursor must consume the two padding NULs
        // as well.
        appendText(*b, "name", 6);
    }
    // In big-endian order the words of a double stand high word first; in
    // little-endian order low word first, so put them in place for le.
    std::memcpy(&le[68], "\x1F\x85\xEB\x51\xB8\x1E\x09\x40", 8);

    for (bool big : {false, true}) {
        const Bytes& b = big ? be : le;
        // The swap flag is true exactly when block and host differ: a big-endian block on a
        // little-endian host, or the reverse.
        blob::cursor cur(reader, b.data(), b.size(), big == hostIsLittleEndian());
        int i;
        float f;
        double d;
        char c;
        std::string s;
        cur.read(i);
        cur.read(f);
        cur.read(d);
        cur.read(c);
        cur.read(6, s);
        EXPECT_EQ(i, -7) << big;
        EXPECT_EQ(f, 1.5f) << big;
        EXPECT_EQ(d, 3.14) << big;
        EXPECT_EQ(c, 'Z') << big;
        EXPECT_EQ(s, "name") << big;
        // 4 + 4 + 8 + 1 + 6 bytes use up the payload, so any read that advanced by the wrong
        // amount would show here.
        EXPECT_EQ(cur.remaining(), 0u);
    }
}

TEST(BlobCursor, ShortBlocksAreRefusedWithoutMoving) {
    Bytes b(67, 0);  // seven payload bytes
    struct Case {
        const char* what;
        void (*read)(blob::cursor&);
    };
    // The first four cases ask for 8 bytes when 7 remain. In the last two the first int fits and
    // leaves 3 bytes, too few for the second value.
    const std::vector<Case> cases = {
        {"double", [](blob::cursor& c) { double d; c.read(d); }},
        {"text", [](blob::cursor& c) { std::string s; c.read(8, s); }},
        {"skip", [](blob::cursor& c) { c.skip(8); }},
        {"need", [](blob::cursor& c) { c.need(8); }},
        {"int after int", [](blob::cursor& c) { int i; c.read(i); c.read(i); }},
        {"float after int", [](blob::cursor& c) { int i; float f; c.read(i); c.read(f); }},
    };
    for (const auto& k : cases) {
        CoutCapture cap;
        blob::cursor cur(reader, b.data(), b.size(), false);
        err e = expectErr([&] { k.read(cur); });
        EXPECT_EQ(e.getFunctionText(), reader) << k.what;
        EXPECT_EQ(e.getMessage(), "BLOB too short for the content it announces") << k.what;
        EXPECT_EQ(e.getSourcePath(), "COMMON/blob/blob");
        // Two lines mean the error is reported once by the cursor, without a further trace block.
        EXPECT_EQ(cap.lines().size(), 2u) << k.what;
        // Allows 60 when the first read fails and 64 when the second does; a failed read must not
        // advance the position.
        EXPECT_LE(cur.position(), 64u) << k.what;
    }

    // An empty payload, a null block of size 0 and a start beyond the end.
    for (blob::cursor cur :
         {blob::cursor(reader, b.data(), 60, false), blob::cursor(reader, nullptr, 0, false),
          blob::cursor(reader, b.data(), b.size(), false, 1000)}) {
        CoutCapture cap;
        char c;
        expectErr([&] { cur.read(c); });
        // A start at 1000 in a 67-byte block must count as nothing left; a plain unsigned
        // subtraction would wrap to a huge remainder.
        EXPECT_EQ(cur.remaining(), 0u);
    }
}

TEST(BlobCursor, CountsAreCheckedAgainstTheRestOfTheBlock) {
    // stored is the raw count word, so negative counts are given as their unsigned bit patterns.
    // message is null when the count is accepted.
    struct Case {
        std::uint32_t stored;
        std::size_t itemSize;
        int payloadBytes;  // after the count
        bool ok;
        const char* message;
    };
    const char* tooShort = "BLOB too short for the content it announces";
    const char* negative = "negative count in BLOB";
    // An accepted count times itemSize fits in payloadBytes: 3 * 4 fills 12, while 4 * 4 = 16 does
    // not fit. 0x40000001 * 4 would wrap to 4 and seem to fit the 4 bytes present. With itemSize 0
    // no bytes are needed, so 1000 passes, but a negative count is still refused.
    const std::vector<Case> cases = {
        {3, 4, 12, true, nullptr},
        {0, 4, 0, true, nullptr},
        {4, 4, 12, false, tooShort},
        {0x7FFFFFFF, 1, 12, false, tooShort},
        {0x7FFFFFFF, 8, 12, false, tooShort},
        {0x40000001, 4, 4, false, tooShort},  // count * 4 wraps in 32 bits
        {static_cast<std::uint32_t>(-1), 4, 12, false, negative},
        {0x80000000u, 0, 12, false, negative},
        {1000, 0, 0, true, nullptr},
    };
    for (bool swap : {false, true}) {
        for (const auto& k : cases) {
            Bytes b(60, 0);
            // Stores the count in the order that matches swap: equal flags mean big-endian,
            // whichever order the host uses.
            if (swap == hostIsLittleEndian())
                appendBigEndian(b, k.stored);
            else
                appendLittleEndian(b, k.stored);
            b.resize(b.size() + k.payloadBytes, 0);
            blob::cursor cur(reader, b.data(), b.size(), swap);
            if (k.ok) {
                EXPECT_EQ(cur.readCount(k.itemSize), static_cast<int>(k.stored)) << k.stored;
                // Only the count word is consumed; the items it announces are left for the caller
                // to read.
                EXPECT_EQ(cur.position(), 64u);
                continue;
            }
            CoutCapture cap;
            err e = expectErr([&] { cur.readCount(k.itemSize); });
            EXPECT_EQ(e.getFunctionText(), reader) << k.stored;
            EXPECT_EQ(e.getMessage(), k.message) << k.stored;
            // A refused count is not consumed either, so the position stays at the start of the
            // payload.
            EXPECT_EQ(cur.position(), 60u) << k.stored;
        }
    }

    // Only two of the four count bytes exist, so the read must fail before there is a count to
    // judge.
    Bytes b(62, 0);  // a count cut short
    blob::cursor cur(reader, b.data(), b.size(), false);
    CoutCapture cap;
    EXPECT_EQ(expectErr([&] { cur.readCount(1); }).getFunctionText(), reader);
}

TEST(BlobCursor, NegativeTextLengthIsRefused) {
    // Ten payload bytes are available, so the refusal can only come from the sign of the length,
    // and it has its own message.
    Bytes b(70, 'a');
    blob::cursor cur(reader, b.data(), b.size(), false);
    CoutCapture cap;
    std::string s = "kept";
    err e = expectErr([&] { cur.read(-1, s); });
    EXPECT_EQ(e.getFunctionText(), reader);
    EXPECT_EQ(e.getMessage(), "negative text length in BLOB");
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(cur.position(), 60u);
}

TEST(BlobFiller, WritesWhatTheCursorReadsAndRefusesOverflow) {
    // The size is the header plus one int, float, double and char and two text fields of 3 and 2
    // bytes, leaving no slack.
    Bytes b(60 + 4 + 4 + 8 + 1 + 5, 0xEE);
    blob::put_BLOB_header(writer, b, 10002, "Pelomarix.Result");
    blob::filler f(writer, b);
    f.put(-3);
    f.put(2.5f);
    f.put(-0.125);
    f.put('q');
    // The width decides what is stored: eight letters are cut to three here, and the single "z"
    // below is padded to two bytes.
    f.put(std::string("abcdefgh"), 3);
    f.put(std::string("z"), 2);
    EXPECT_EQ(f.position(), b.size());

    // The filler writes in host order, so the cursor reads without a swap, and in the same
    // sequence because the payload carries no type tags.
    blob::cursor cur(reader, b.data(), b.size(), false);
    int i;
    float fl;
    double d;
    char c;
    std::string s1, s2;
    cur.read(i);
    cur.read(fl);
    cur.read(d);
    cur.read(c);
    cur.read(3, s1);
    cur.read(2, s2);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(fl, 2.5f);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(s1, "abc");
    EXPECT_EQ(s2, "z");

    // Writes that do not fit raise and leave the block as it was.
    Bytes small(63, 0x11);
    // Kept for the comparison after the loop, which shows that none of the four refused writes
    // stored even part of a value.
    const Bytes before = small;
    CoutCapture cap;
    for (int k = 0; k < 4; ++k) {
        // Starting at 60 leaves 3 free bytes, too few for an int, a 4-byte text or a double.
        // Starting at 1000 lies past the end, so even one char must be refused.
        blob::filler g(writer, small, k == 3 ? 1000 : 60);
        err e = expectErr([&] {
            if (k == 0) g.put(1);
            if (k == 1) g.put(std::string("ab"), 4);
            if (k == 2) g.put(1.0);
            if (k == 3) g.put('x');
        });
        EXPECT_EQ(e.getFunctionText(), writer) << k;
        EXPECT_EQ(e.getMessage(), "BLOB smaller than its content") << k;
    }
    Bytes tiny(59, 0x11);
    // One byte short of a header: the length must be tested before the first field is written, or
    // tiny would not keep its filling.
    EXPECT_EQ(expectErr([&] { blob::put_BLOB_header(writer, tiny, 1, "x"); }).getFunctionText(),
              writer);
    EXPECT_EQ(small, before);
    EXPECT_EQ(tiny, Bytes(59, 0x11));
}
