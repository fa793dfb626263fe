#ifndef DRAVIK_NASTRAN_SCANBDF_FIELDTEXT_HPP
#define DRAVIK_NASTRAN_SCANBDF_FIELDTEXT_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dravik {
namespace nastran {

// The numbers of field texts read in place, from the characters of a line,
// with the forms and the rounding of scanBdf::NastranStr2int and
// NastranStr2real (which are built on these). The number is read
// from the start of the text and must end at a white character or at the end
// of the text; what follows that white character is ignored. out receives
// the number only when it is read.
enum class fieldNumber { read, unreadable, outOfRange };

fieldNumber readFieldInteger(const char* field, std::size_t n, int& out);
fieldNumber readFieldReal(const char* field, std::size_t n, float& out);

namespace fieldText {

// The kinds of field values.
enum kind : int { voidKind = 0, integerKind = 1, realKind = 2, textKind = 3 };

// Eight characters of a field as the bytes of a word (the first character in
// the lowest byte), read eight at a time.
// The lowest byte of a word loaded from memory is the first character only on a
// little-endian host: the first set bit then tells the first matching
// character. A big-endian host would need the last set bit instead.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the field scanner reads eight characters a word on a little-endian host");
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highBits = 0x8080808080808080ULL;
constexpr std::uint64_t spaces = 0x20 * ones;

// The high bit of every byte of x that is not zero.
inline std::uint64_t nonZeroBytes(std::uint64_t x) {
    return (((x & ~highBits) + ~highBits) | x) & highBits;
}

// The high bit of every byte of w equal to c.
inline std::uint64_t bytesEqual(std::uint64_t w, char c) {
    return nonZeroBytes(w ^ (static_cast<unsigned char>(c) * ones)) ^ highBits;
}

// The first eight characters of the text [t, t + n) as a word, blanks past
// its end (read byte by byte when shorter: what follows may lie past the end
// of its storage).
inline std::uint64_t headWord(const char* t, std::size_t n) {
    std::uint64_t w = spaces;
    if (n >= 8) {
        std::memcpy(&w, t, 8);
        return w;
    }
    for (std::size_t k = n; k > 0; --k) w = (w << 8) | static_cast<unsigned char>(t[k - 1]);
    return w;
}

// The same for a text whose 8 characters from t may be read, those past n
// being no part of it (a text in the block of its file, which has room
// after its end): one load, without a look at each character.
inline std::uint64_t headWordReadable(const char* t, std::size_t n) {
    std::uint64_t w;
    std::memcpy(&w, t, 8);
    if (n >= 8) return w;
    const std::uint64_t keep = (std::uint64_t(1) << (8 * n)) - 1;
    return (w & keep) | (spaces & ~keep);
}

// The position (0 to 7) of the first byte flagged in a mask of high bits
// that is not zero.
inline int firstByte(std::uint64_t flags) { return __builtin_ctzll(flags) >> 3; }

// The bytes first to last (0 to 7) of a word, all bits set.
inline std::uint64_t byteRange(int first, int last) {
    const std::uint64_t upTo = last == 7 ? ~0ULL : (1ULL << (8 * (last + 1))) - 1;
    return upTo & (~0ULL << (8 * first));
}

// Whether every byte of w in mask is a digit.
inline bool allDigits(std::uint64_t w, std::uint64_t mask) {
    const std::uint64_t high = ((w & 0xF0F0F0F0F0F0F0F0ULL) ^ (0x30 * ones)) & mask;
    const std::uint64_t above9 =
        ((w & 0x0F0F0F0F0F0F0F0FULL) + 0x06 * ones) & 0xF0F0F0F0F0F0F0F0ULL & mask;
    return (high | above9) == 0;
}

// The number of the digit values (low nibbles) in bytes 0 to last of d, the
// other bytes being 0: at most 8 digits.
inline std::uint32_t digitsValue(std::uint64_t d, int last) {
    d <<= 8 * (7 - last);
    d = d * 10 + (d >> 8);
    d = (((d & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((d >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(d);
}

// The integer of the digits in bytes first to last of w (at most 8), the
// bytes after last blanks. Blanks have no digit value: only the sign that
// may stand before first is cleared, and digitsValue drops what follows
// last.
inline int integerOf(std::uint64_t w, int first, int last) {
    return static_cast<int>(digitsValue(w & 0x0F0F0F0F0F0F0F0FULL & (~0ULL << (8 * first)), last));
}

// The decimal of the digits in bytes first to last of w around the point at
// byte point (first <= point <= last, at most 7 digits), the bytes after
// last blanks.
inline float decimalOf(std::uint64_t w, int first, int last, int point) {
    const std::uint64_t withoutPoint = (~0ULL << (8 * first)) & ~(0xFFULL << (8 * point));
    const std::uint64_t d = w & 0x0F0F0F0F0F0F0F0FULL & withoutPoint;
    // The digits after the point moved down one byte, over it.
    const std::uint64_t below = d & ((1ULL << (8 * point)) - 1);
    const std::uint64_t joined = below | ((d >> 8) & ~((1ULL << (8 * point)) - 1));
    // The quotient of two floats that hold the digits and the power of ten
    // exactly, rounded once: the float nearest to the decimal, as
    // from_chars gives it.
    static const float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    return static_cast<float>(digitsValue(joined, last - 1)) / powers[last - point];
}

// The fields most decks are made of, read eight characters at a time: blank,
// an integer of at most 8 digits, a decimal of at most 7 digits with its
// point and no exponent, between blanks (no tab), the characters in the
// first 8 of the field and blanks after them. False for any other text,
// which the character by character reading takes.
//
// readCommonWord reads the eight characters of a field given as a word
// (blanks past the end of the field), readCommonField the text [field,
// field + n) (readable: its 8 characters from field may be read, as
// headWordReadable).
inline bool readCommonWord(std::uint64_t w, int& type, int& intVal, float& realVal) {
    if (w == spaces) {
        type = voidKind;
        return true;
    }
    const std::uint64_t nonBlank = nonZeroBytes(w ^ spaces);
    if ((nonZeroBytes(w ^ (0x09 * ones)) ^ highBits) != 0) return false; // a tab
    int first = __builtin_ctzll(nonBlank) >> 3;
    const int last = (63 - __builtin_clzll(nonBlank)) >> 3;
    const char lead = static_cast<char>(w >> (8 * first));
    const bool negative = lead == '-';
    if (lead == '+' || lead == '-') ++first;
    if (first > last) return false;
    const std::uint64_t range = byteRange(first, last);
    if (allDigits(w, range)) {
        const int v = integerOf(w, first, last);
        intVal = negative ? -v : v;
        type = integerKind;
        return true;
    }
    // One point among digits.
    const std::uint64_t points = nonZeroBytes((w ^ (0x2E * ones)) | ~range) ^ highBits;
    if (points == 0 || (points & (points - 1)) != 0) return false;
    const int point = __builtin_ctzll(points) >> 3;
    if (!allDigits(w, range & ~(0xFFULL << (8 * point)))) return false;
    const int nbrDigits = last - first;
    if (nbrDigits < 1 || nbrDigits > 7) return false;
    const float f = decimalOf(w, first, last, point);
    realVal = negative ? -f : f;
    type = realKind;
    return true;
}

// The kinds of the 64 characters of columns 9-72 of a small-field line, a
// bit each (bit i for character i): blank and digit. With them, the eight
// fields are told apart by a few operations on their eight bits each,
// instead of the tests of readCommonWord on every field.
struct columnKinds {
    std::uint64_t blank, digit;
};

#if defined(__SSE2__)
inline columnKinds kindsOfColumns(const char* columns) {
    const __m128i blank = _mm_set1_epi8(' '), belowDigits = _mm_set1_epi8('0' - 1);
    const __m128i aboveDigits = _mm_set1_epi8('9' + 1);
    columnKinds k{0, 0};
    for (int j = 0; j < 4; ++j) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 16 * j));
        const auto bits = [j](__m128i m) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)))
                   << (16 * j);
        };
        k.blank |= bits(_mm_cmpeq_epi8(v, blank));
        // Signed comparisons: the bytes from 128 up are below '0'.
        k.digit |= bits(
            _mm_and_si128(_mm_cmpgt_epi8(v, belowDigits), _mm_cmplt_epi8(v, aboveDigits)));
    }
    return k;
}

// readCommonWord for field f (0 to 7) of the columns, whose characters are
// w: the same answers and values.
inline bool readCommonColumn(const columnKinds& k, int f, std::uint64_t w, int& type,
                             int& intVal, float& realVal) {
    const int shift = 8 * f;
    const unsigned blank = static_cast<unsigned>(k.blank >> shift) & 0xFFu;
    if (blank == 0xFFu) {
        type = voidKind;
        return true;
    }
    const unsigned nonBlank = ~blank & 0xFFu;
    int first = __builtin_ctz(nonBlank);
    const int last = 31 - __builtin_clz(nonBlank);
    unsigned number = (2u << last) - (1u << first);
    // A blank between the first and last characters: no number.
    if (nonBlank != number) return false;
    const char lead = static_cast<char>(w >> (8 * first));
    const bool negative = lead == '-';
    if (negative || lead == '+') {
        number &= number - 1;
        ++first;
        if (number == 0) return false;
    }
    const unsigned digits = static_cast<unsigned>(k.digit >> shift) & number;
    if (digits == number) {
        const int v = integerOf(w, first, last);
        intVal = negative ? -v : v;
        type = integerKind;
        return true;
    }
    // One point among digits, at most 7 of them.
    const unsigned other = number & ~digits;
    if ((other & (other - 1)) != 0) return false;
    const int point = __builtin_ctz(other);
    if (static_cast<char>(w >> (8 * point)) != '.') return false;
    const int nbrDigits = last - first;
    if (nbrDigits < 1 || nbrDigits > 7) return false;
    const float f32 = decimalOf(w, first, last, point);
    realVal = negative ? -f32 : f32;
    type = realKind;
    return true;
}
#endif

inline bool readCommonField(const char* field, std::size_t n, int& type, int& intVal,
                            float& realVal, bool readable = false) {
    if (n > 8) {
        // Blanks after the first 8 characters, 8 at a time.
        std::size_t k = 8;
        for (; k + 8 <= n; k += 8) {
            std::uint64_t rest;
            std::memcpy(&rest, field + k, 8);
            if (rest != spaces) return false;
        }
        for (; k < n; ++k)
            if (field[k] != ' ') return false;
    }
    return readCommonWord(readable ? headWordReadable(field, n) : headWord(field, n), type, intVal,
                          realVal);
}

} // namespace fieldText

} // namespace nastran
} // namespace dravik

#endif
