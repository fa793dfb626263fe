#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "COMMON/util/err.hpp"
#include "COMMON/util/threadText.hpp"
#include "COMMON/util/util.hpp"
#include "COMMON/util/wordReading.hpp"

namespace dravik {

namespace {

// Result files are gigabytes, and a corrupt length marker may claim up to 2 GB
// for one record. A vector whose storage cannot hold the record yet grows by
// at most this many words (then by doubling) between reads, so that a record
// that runs past the end of the file fails at the end of the data actually
// present instead of allocating what its marker claims first. A vector reused
// for records of one size reads each of them with one read.
const std::size_t growthStep = std::size_t(1) << 22;

// Undoes a failed reader's partial work on the caller's vector: whatever was
// read before the failure is no record and must not stay there as data.
class emptyOnFailure {
public:
    explicit emptyOnFailure(std::vector<int>& target) : words(target) {}
    ~emptyOnFailure() {
        if (!done) words.clear();
    }
    emptyOnFailure(const emptyOnFailure&) = delete;
    emptyOnFailure& operator=(const emptyOnFailure&) = delete;
    void succeeded() { done = true; }

private:
    std::vector<int>& words;
    bool done = false;
};

bool readBytes(std::istream& is, void* dst, std::size_t nbrBytes) {
    if (nbrBytes > 0) is.read(static_cast<char*>(dst), static_cast<std::streamsize>(nbrBytes));
    return !is.fail();
}

bool readMarker(std::istream& is, bool swap, int& marker) {
    if (!readBytes(is, &marker, sizeof marker)) return false;
    if (swap) util::swapEndiannes4(&marker);
    return true;
}

// Passes over nbrBytes bytes without storing them; meeting the end of the
// stream inside them is a failed read, like for the other reads.
bool skipBytes(std::istream& is, std::int64_t nbrBytes) {
    if (nbrBytes <= 0) return !is.fail();
    is.ignore(static_cast<std::streamsize>(nbrBytes));
    if (is.gcount() != static_cast<std::streamsize>(nbrBytes)) is.setstate(std::ios::failbit);
    return !is.fail();
}

} // namespace

// Every word is overwritten, so a vector that already has the room is only
// resized, and read into with one read.
bool detail::readWordsInto(std::istream& is, std::vector<int>& words, std::size_t nbrWords) {
    if (nbrWords <= words.capacity()) {
        words.resize(nbrWords);
        return readBytes(is, words.data(), 4 * nbrWords);
    }
    // Beyond both the storage and one growth step, the count is sized as its
    // data arrive: whichever step fails, the words past those read were never
    // data, and only the words read stay.
    const bool inSteps = nbrWords > std::max(words.capacity(), growthStep);
    words.clear();
    std::size_t done = 0;
    while (done < nbrWords) {
        std::size_t upTo = nbrWords;
        if (upTo > words.capacity())
            upTo = std::min(nbrWords, std::max({words.capacity(), 2 * done, growthStep}));
        words.resize(upTo);
        if (!readBytes(is, words.data() + done, 4 * (upTo - done))) {
            if (inSteps)
                words.resize(done + static_cast<std::size_t>(
                                        std::max<std::streamsize>(is.gcount(), 0)) / 4);
            return false;
        }
        done = upTo;
    }
    return true;
}

namespace {

using detail::readWordsInto;

void writeMismatch(std::int64_t found, std::int64_t expected) {
    dravik::out() << found << "!=" << expected << std::endl;
}

// The checked forms of the record reads: function names the reader that
// refuses what it meets.

// A length marker of a record.
int markerOf(std::istream& is, bool swap, const char* function) {
    int marker;
    if (!readMarker(is, swap, marker)) DRAVIK_RAISE(function, "failed read operation");
    return marker;
}

// The leading length marker of a record, which may not be negative.
int lengthOf(std::istream& is, bool swap, const char* function) {
    const int length = markerOf(is, swap, function);
    if (length < 0) DRAVIK_RAISE(function, "negative FORTRAN record length!");
    return length;
}

// The trailing length marker of a record, which must repeat the length.
void checkTrailer(std::istream& is, bool swap, std::int64_t length, const char* function) {
    const int trailing = markerOf(is, swap, function);
    if (trailing != length) {
        writeMismatch(trailing, length);
        DRAVIK_RAISE(function, "FORTRAN record length last mismatch!");
    }
}

// Room for twice the count, so that slightly longer records to come reuse the
// storage; a count beyond the growth step is confirmed by the data before its
// storage is allocated.
void reserveFor(std::vector<int>& words, std::size_t count) {
    if (words.capacity() < count && count <= growthStep) {
        words.clear();
        words.reserve(2 * count + 10);
    }
}

// The whole-record readers; swapData tells whether the data words follow the
// swap flag too, or stay as stored.
int readWholeRecord(const char* function, std::istream& is, std::vector<int>& words, bool swap,
                    bool swapData) {
    emptyOnFailure guard(words);
    if (words.capacity() < 25000) {
        words.clear();
        words.reserve(50010);
    }

    const int length = lengthOf(is, swap, function);
    const int n = length / 4;
    if (n == 0) throw std::out_of_range("FORTRAN record without a whole word");

    if (!readWordsInto(is, words, static_cast<std::size_t>(n)) ||
        !skipBytes(is, length - 4 * n))
        DRAVIK_RAISE(function, "failed read operation");
    if (swap && swapData) util::swapEndiannes(n, words.data());
    checkTrailer(is, swap, 4 * n, function);
    guard.succeeded();
    return n;
}

// Both forms of readWordsButN: the kept words go to the array, or make up the
// vector when vec is given. A failed vector form leaves in it what it had read
// of the record: nothing when the record's length is refused, the W - n words
// sized for it (those not read 0) when its data cannot be read, all of them
// when its trailing marker is missing or wrong. A length beyond both the
// vector's storage and the growth step is sized as its data arrive, never at
// once: a record cut short, in whichever step, then leaves only the words
// read, not words sized for data that the file never held.
int readRecordButN(std::istream& is, int n, int* array, std::vector<int>* vec, bool swap) {
    const char* function = "util::readWordsButN";
    // Empties the vector on the failures that come before the data.
    struct emptyBeforeData {
        std::vector<int>* words;
        ~emptyBeforeData() {
            if (words != nullptr) words->clear();
        }
    } beforeData{vec};
    if (vec && vec->capacity() < 25000) {
        vec->clear();
        vec->reserve(50010);
    }
    if (n < 0) DRAVIK_RAISE(function, "negative number of words!");

    // A negative length holds fewer words than any n: the record cannot be
    // read.
    const int length = markerOf(is, swap, function);
    if (length < 0) DRAVIK_RAISE(function, "failed read operation");
    const int nbrWords = length / 4;
    if (nbrWords < n) DRAVIK_RAISE(function, "failed read operation");
    if (!skipBytes(is, 4 * static_cast<std::int64_t>(n)))
        DRAVIK_RAISE(function, "failed read operation");

    const int kept = nbrWords - n;
    int* dst = array;
    bool ok;
    if (vec) {
        beforeData.words = nullptr;
        const std::size_t count = static_cast<std::size_t>(kept);
        const bool inRoom = count <= vec->capacity();
        ok = readWordsInto(is, *vec, count);
        if (!ok && inRoom) {
            // The words that the read did not reach still hold those of an
            // earlier record.
            const std::size_t got =
                std::min(static_cast<std::size_t>(std::max<std::streamsize>(is.gcount(), 0)),
                         4 * count);
            std::memset(reinterpret_cast<char*>(vec->data()) + got, 0, 4 * count - got);
        }
        dst = vec->data();
    } else {
        ok = readBytes(is, array, 4 * static_cast<std::size_t>(kept));
    }
    if (!ok || !skipBytes(is, length - 4 * nbrWords))
        DRAVIK_RAISE(function, "failed read operation");
    if (swap) util::swapEndiannes(kept, dst);
    checkTrailer(is, swap, 4 * nbrWords, function);
    return kept;
}

} // namespace

int util::readWords(std::istream& is, std::vector<int>& words, bool swap) {
    try {
        return readWholeRecord("util::readWords", is, words, swap, true);
    }
    DRAVIK_TRACE("util::readWords")
}

int util::readWordsNoSwap(std::istream& is, std::vector<int>& words, bool swap) {
    try {
        return readWholeRecord("util::readWordsNoSwap", is, words, swap, false);
    }
    DRAVIK_TRACE("util::readWordsNoSwap")
}

void util::readWords(std::istream& is, int n, std::vector<int>& words, bool swap) {
    const char* function = "util::readWords";
    try {
        emptyOnFailure guard(words);
        if (n < 0) DRAVIK_RAISE(function, "negative number of words!");

        const int length = markerOf(is, swap, function);
        const std::int64_t expected = 4 * static_cast<std::int64_t>(n);
        if (length != expected) {
            writeMismatch(length, expected);
            DRAVIK_RAISE(function, "FORTRAN record length first mismatch!");
        }
        if (n == 0) throw std::out_of_range("FORTRAN record without a whole word");

        const std::size_t count = static_cast<std::size_t>(n);
        reserveFor(words, count);
        if (!readWordsInto(is, words, count)) DRAVIK_RAISE(function, "failed read operation");
        if (swap) swapEndiannes(n, words.data());
        checkTrailer(is, swap, expected, function);
        guard.succeeded();
    }
    DRAVIK_TRACE("util::readWords")
}

bool util::readFortranRecordAndKeepNbrWords(std::istream& is, int n, std::vector<int>& words,
                                            bool swap) {
    const char* function = "util::readFortranRecordAndKeepNbrWords";
    try {
        bool result = true;
        emptyOnFailure guard(words);
        if (n < 0) DRAVIK_RAISE(function, "negative number of words!");

        const int length = lengthOf(is, swap, function);
        int kept = n;
        if (4 * static_cast<std::int64_t>(n) > length) {
            kept = length / 4;
            result = false;
        }
        if (kept == 0) throw std::out_of_range("FORTRAN record without a word to keep");

        const std::size_t count = static_cast<std::size_t>(kept);
        reserveFor(words, count);
        if (!readWordsInto(is, words, count)) DRAVIK_RAISE(function, "failed read operation");
        if (swap) swapEndiannes(kept, words.data());
        if (!skipBytes(is, length - 4 * static_cast<std::int64_t>(kept)))
            DRAVIK_RAISE(function, "failed read operation");
        checkTrailer(is, swap, length, function);
        guard.succeeded();
        return result;
    }
    DRAVIK_TRACE("util::readFortranRecordAndKeepNbrWords")
}

int util::skipFortranRecords(std::istream& is, int n, bool swap) {
    const char* function = "util::skipFortranRecords";
    try {
        int count = 0;
        while (count < n && !is.eof()) {
            // A negative length would move the stream back into data already
            // passed.
            const int length = lengthOf(is, swap, function);
            is.seekg(length, std::ios::cur);
            if (markerOf(is, swap, function) != length)
                DRAVIK_RAISE(function, "error in skipping one record");
            ++count;
        }
        if (count != n) DRAVIK_RAISE(function, "invalid number of records skipped");
        return n;
    }
    DRAVIK_TRACE("util::skipFortranRecords")
}

int util::readWordsButN(std::istream& is, int n, int* words, bool swap) {
    try {
        return readRecordButN(is, n, words, nullptr, swap);
    }
    DRAVIK_TRACE("util::readWordsButN")
}

int util::readWordsButN(std::istream& is, int n, std::vector<int>& words, bool swap) {
    try {
        return readRecordButN(is, n, nullptr, &words, swap);
    }
    DRAVIK_TRACE("util::readWordsButN")
}

double util::convert2IntsToDouble(const int& first, bool swap) {
    const int* w = &first;
    unsigned char bytes[8];
    std::memcpy(bytes, swap ? w + 1 : w, 4);
    std::memcpy(bytes + 4, swap ? w : w + 1, 4);
    double d;
    std::memcpy(&d, bytes, sizeof d);
    return d;
}

std::string util::convertWordsToString(int nbrWords, const int* words, bool firstToken) {
    try {
        if (nbrWords > 60) {
            dravik::out() << "   (nbrWords=" << nbrWords << ")" << std::endl;
            DRAVIK_RAISE("util::convertWordsToString",
                         "Error in convertWordsToString: nbr too big!");
        }
        std::string text;
        if (nbrWords > 0) {
            const char* c = reinterpret_cast<const char*>(words);
            const std::size_t size = 4 * static_cast<std::size_t>(nbrWords);
            const void* nul = std::memchr(c, '\0', size);
            text.assign(c, nul ? static_cast<const char*>(nul) - c : size);
        }
        if (!firstToken) return text;

        auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
        auto begin = std::find_if_not(text.begin(), text.end(), blank);
        auto end = std::find_if(begin, text.end(), blank);
        return std::string(begin, end);
    }
    DRAVIK_TRACE("util::convertWordsToString")
}

void util::debugFortranRecord(std::ostream& os, const std::vector<int>& words, bool swap) {
    try {
        os << "Fortran record of length " << words.size() << std::endl;
        for (std::size_t i = 0; i < words.size() && i < 50; ++i) {
            int shown = words[i];
            if (swap) swapEndiannes4(&shown);
            os << "    " << inField(7, i) << inField(14, words[i])
               << inField(10, "\"" + convertWordsToString(1, &shown, false) + "\"", std::ios::right)
               << inField(14, convertWordToFloat(&words[i]), std::ios::right) << std::endl;
        }
    }
    DRAVIK_TRACE("util::debugFortranRecord")
}

} // namespace dravik
