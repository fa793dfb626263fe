#ifndef DRAVIK_COMMON_UTIL_UTIL_HPP
#define DRAVIK_COMMON_UTIL_UTIL_HPP

#include <cstring>
#include <string>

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
};

} // namespace dravik

#endif
