#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_OP2WRITER_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_OP2WRITER_HPP

// Writes small OP2 files for the reader's tests, in either byte order: a
// sequence of Fortran unformatted records of 32-bit words, each its length in
// bytes, the data and the length again. Numbers are written in the file's
// byte order; text words keep their characters in file order whatever the
// byte order, as the writers of such files do.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NASTRAN/op2/entryLayouts.hpp"

namespace testing_support {

// One word of a record: a number, or four characters.
struct op2Word {
    std::uint32_t value = 0;
    bool text = false;
    char chars[4] = {' ', ' ', ' ', ' '};
};

inline op2Word op2Num(int v) {
    op2Word w;
    w.value = static_cast<std::uint32_t>(v);
    return w;
}

inline op2Word op2Real(float f) {
    op2Word w;
    std::memcpy(&w.value, &f, 4);
    return w;
}

// The words of a text, blank-padded to nbrWords words (to whole words when
// nbrWords is 0).
inline std::vector<op2Word> op2Text(const std::string& s, std::size_t nbrWords = 0) {
    if (nbrWords == 0) nbrWords = (s.size() + 3) / 4;
    std::vector<op2Word> out(nbrWords);
    for (std::size_t i = 0; i < nbrWords * 4 && i < s.size(); ++i) {
        out[i / 4].text = true;
        out[i / 4].chars[i % 4] = s[i];
    }
    for (op2Word& w : out) w.text = true;
    return out;
}

// The words of an entry of a result table filled in its layout (the reader's
// own): numbers as they are, text words as the characters they hold in
// memory.
template <class T>
std::vector<op2Word> op2Entry(const T& entry) {
    static_assert(dravik::nastran::op2::layout::isEntryLayout<T>::value, "an entry layout");
    std::vector<op2Word> out(sizeof(T) / 4);
    const char* bytes = reinterpret_cast<const char*>(&entry);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int at = static_cast<int>(i);
        if (at >= T::textAt && at < T::textAt + T::textWords) {
            out[i].text = true;
            std::memcpy(out[i].chars, bytes + 4 * i, 4);
        } else {
            std::memcpy(&out[i].value, bytes + 4 * i, 4);
        }
    }
    return out;
}

inline std::vector<op2Word> op2Nums(const std::vector<int>& v) {
    std::vector<op2Word> out;
    for (int x : v) out.push_back(op2Num(x));
    return out;
}

// The words of a table header record (146 words): the given numbers at
// their word numbers (from 1), then title, subtitle and label.
inline std::vector<op2Word> op2HeaderRecord(const std::vector<std::pair<int, op2Word>>& numbers,
                                            const std::string& title = "",
                                            const std::string& subtitle = "",
                                            const std::string& label = "") {
    std::vector<op2Word> out(146, op2Num(0));
    for (const auto& p : numbers) out.at(static_cast<std::size_t>(p.first - 1)) = p.second;
    const std::vector<op2Word> t = op2Text(title, 32), s = op2Text(subtitle, 32),
                               l = op2Text(label, 32);
    for (std::size_t i = 0; i < 32; ++i) {
        out[50 + i] = t[i];
        out[82 + i] = s[i];
        out[114 + i] = l[i];
    }
    return out;
}

// The header record of a real result table: approach code (ACODE / 10) with
// device code 1, table code, element type, sub-case id, entry size, stress
// code and thermal flag; the load set (word 5) 1 and the format code 1.
inline std::vector<op2Word> op2TableHeader(int approach, int tableCode, int elType, int subCase,
                                           int numwde, int stressCode = 0, int thermal = 0,
                                           const std::string& subtitle = "LOADS") {
    return op2HeaderRecord({{1, op2Num(10 * approach + 1)},
                            {2, op2Num(tableCode)},
                            {3, op2Num(elType)},
                            {4, op2Num(subCase)},
                            {5, op2Num(1)},
                            {9, op2Num(1)},
                            {10, op2Num(numwde)},
                            {11, op2Num(stressCode)},
                            {23, op2Num(thermal)}},
                           "TITLE", subtitle, "LABEL");
}

class op2Writer {
public:
    explicit op2Writer(bool bigEndianFile) : bigEndian(bigEndianFile) {}

    // Four bytes of a number in the file's byte order.
    op2Writer& raw(std::uint32_t v) {
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        if (bigEndian) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
        bytes.append(reinterpret_cast<const char*>(b), 4);
        return *this;
    }

    op2Writer& record(const std::vector<op2Word>& words) {
        raw(static_cast<std::uint32_t>(4 * words.size()));
        for (const op2Word& w : words) {
            if (w.text)
                bytes.append(w.chars, 4);
            else
                raw(w.value);
        }
        raw(static_cast<std::uint32_t>(4 * words.size()));
        return *this;
    }
    op2Writer& key(int v) { return record({op2Num(v)}); }

    // The tape header of files written with a tape.
    // The tape header, naming the solver version that wrote the file (eight
    // characters, blank-padded).
    op2Writer& tapeHeader(std::string version = "XXXXXXXX") {
        version.resize(8, ' ');
        key(3).record(op2Nums({12, 17, 26}));
        key(7).record(op2Text("NASTRAN FORT TAPE ID CODE - "));
        key(2).record(op2Text(version, 2));
        return key(-1).key(0);
    }

    op2Writer& blockHeader(const std::string& name,
                           const std::vector<int>& trailer = {101, 0, 0, 0, 0, 0, 0},
                           int headerWords = 7) {
        key(2).record(op2Text(name, 2));
        key(-1).key(7).record(op2Nums(trailer));
        key(-2).key(1).key(0).key(headerWords);
        std::vector<op2Word> header = op2Text(name, 2);
        header.resize(static_cast<std::size_t>(headerWords), op2Num(0));
        record(header);
        return key(-3);
    }

    // A record of the block in pieces of the given sizes (one piece when
    // pieces is empty), closed by the given KEY.
    op2Writer& blockRecord(const std::vector<op2Word>& words, int closingKey,
                           std::vector<std::size_t> pieces = {}) {
        key(1).key(0);
        if (pieces.empty() && !words.empty()) pieces.push_back(words.size());
        std::size_t at = 0;
        for (std::size_t p : pieces) {
            key(static_cast<int>(p));
            record(std::vector<op2Word>(words.begin() + static_cast<long>(at),
                                        words.begin() + static_cast<long>(at + p)));
            at += p;
        }
        return key(closingKey);
    }

    // One table of a result block: its header record and its data record,
    // each closed by a negative KEY.
    op2Writer& resultTable(const std::vector<op2Word>& header,
                           const std::vector<op2Word>& data) {
        blockRecord(header, -4);
        return blockRecord(data, -5);
    }

    op2Writer& blockEnd() { return key(1).key(0).key(0); }
    op2Writer& fileEnd() { return key(0); }

    const std::string& data() const { return bytes; }

    // Writes the bytes (cut to their first n when n is given) to a file of
    // the test's working directory and returns its path.
    std::string write(const std::string& fileName, std::size_t n = std::string::npos) const {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + fileName);
        const std::string d = bytes.substr(0, n);
        out.write(d.data(), static_cast<std::streamsize>(d.size()));
        return fileName;
    }

private:
    bool bigEndian;
    std::string bytes;
};

} // namespace testing_support

#endif
