#ifndef DRAVIK_COMMON_UTIL_UTIL_HPP
#define DRAVIK_COMMON_UTIL_UTIL_HPP

#include <cstring>
#include <iosfwd>
#include <string>
#include <vector>

namespace dravik {

// Text and number conversions and small string and word-array helpers.
// Static members only.
class util {
public:
    util() = delete;

    // Read the leading number of a text (leading white space skipped, the rest
    // ignored). A text that holds no number gives 0; an integer out of range
    // gives the nearest int, a real out of range an infinity or zero of its
    // sign. str2double reads through a
    // single-precision float, so its result carries single precision.
    static double str2double(const std::string& s);
    static float str2float(const std::string& s);
    static int str2int(const std::string& s);

    // "%g" and "%d" texts. Each returns a reference to a string of its own
    // that the next call of the same function overwrites.
    static const std::string& double2str(double d);
    static const std::string& float2str(float f);
    static const std::string& int2str(int i);

    // Removes every tab, line feed and blank; other bytes keep their order.
    static void removeWhiteCharacters(std::string& s);
    // The text with each line feed shown as "\n": a name that a message
    // gives on its one line.
    static std::string onOneLine(const std::string& s);
    static void toLower(std::string& s);
    static void toUpper(std::string& s);

    // Sets the first n words to 0 (nothing when n <= 0).
    static void initWordsToZero(int n, int* words);

    // Reverse in place the bytes of one 32-bit word and of one double.
    static inline void swapEndiannes4(void* p) {
        unsigned char* b = static_cast<unsigned char*>(p);
        unsigned char t = b[0];
        b[0] = b[3];
        b[3] = t;
        t = b[1];
        b[1] = b[2];
        b[2] = t;
    }
    static inline void swapEndiannes8(void* p) {
        unsigned char* b = static_cast<unsigned char*>(p);
        for (int i = 0; i < 4; ++i) {
            unsigned char t = b[i];
            b[i] = b[7 - i];
            b[7 - i] = t;
        }
    }

    // ---- Unformatted sequential records of 32-bit words ----
    //
    // A record is its length L in data bytes (signed 32-bit), the L data bytes
    // and L again. The swap flag, decided by the caller once per file, means
    // that the file was written in the other byte order: length markers and
    // kept words are byte-reversed as they are read. The readers read forward
    // only, in large blocks straight into the caller's vector, whose storage
    // is kept from call to call. A failure raises a dravik::err naming the
    // reader and leaves the vector empty (readWordsButN: see there); the
    // stream stays where the failing read stopped.

    // One whole record; returns its word count L / 4. An empty record fails.
    static int readWords(std::istream& is, std::vector<int>& words, bool swap);
    // One record that must hold exactly n words.
    static void readWords(std::istream& is, int n, std::vector<int>& words, bool swap);
    // Keeps the first n words of one record (all its whole words when it is
    // shorter) and skips the rest; true when the record holds at least n words.
    static bool readFortranRecordAndKeepNbrWords(std::istream& is, int n,
                                                 std::vector<int>& words, bool swap);
    // One whole record whose data words stay as stored (the swap flag acts on
    // the length markers only); returns its word count.
    static int readWordsNoSwap(std::istream& is, std::vector<int>& words, bool swap);
    // Skips n records by seeking over their data; returns n.
    static int skipFortranRecords(std::istream& is, int n, bool swap);
    // One record without its first n words; returns the number of words kept,
    // stored from the start of the array (room for them is the caller's
    // business) or making up the whole vector. After a failure the vector
    // holds what was read of the record: nothing when its length is refused
    // (negative, or fewer than n words), its words to keep (0 where they could
    // not be read; of a record too long to be sized at once, only the words
    // read) when its data fail, all of them when its trailing marker does.
    static int readWordsButN(std::istream& is, int n, int* words, bool swap);
    static int readWordsButN(std::istream& is, int n, std::vector<int>& words, bool swap);

    // The bits of one word as an integer and as a single-precision real.
    static inline int convertWordToInt(const int* word) { return *word; }
    static inline float convertWordToFloat(const int* word) {
        float f;
        std::memcpy(&f, word, sizeof f);
        return f;
    }
    // The double held in first and the word after it: its 8 bytes are those
    // of the first word then those of the second, or the reverse with swap.
    static double convert2IntsToDouble(const int& first, bool swap);
    // The text held in nbrWords words (at most 60), four characters a word in
    // memory order, ended by the first NUL byte; with firstToken, only its
    // first blank-separated token.
    static std::string convertWordsToString(int nbrWords, const int* words, bool firstToken);
    // Writes the word count and up to 50 words of a record, each as integer,
    // text and real.
    static void debugFortranRecord(std::ostream& os, const std::vector<int>& words, bool swap);

    // Reverses in place the bytes of each of n consecutive words (nothing when
    // n <= 0).
    static inline void swapEndiannes(int n, void* words) {
        unsigned char* b = static_cast<unsigned char*>(words);
        for (int i = 0; i < n; ++i) swapEndiannes4(b + 4 * static_cast<std::size_t>(i));
    }
};

} // namespace dravik

#endif
