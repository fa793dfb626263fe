#ifndef PELOMARIX_TESTS_SAMCEF_SUPPORT_DESFACWRITER_HPP
#define PELOMARIX_TESTS_SAMCEF_SUPPORT_DESFACWRITER_HPP

// Writers of synthetic Samcef DES and FAC files for the tests, the fuzz seeds
// and the benchmark: FAC records in either byte order, DES head lines and
// value lines, and the two small result pairs (linear static and modal) with
// their bad-input variants.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "SAMCEF/desFac/facRecords.hpp"

namespace testing_support {

namespace facRecord = dravik::samcef::facRecord;

inline int floatBits(float f) {
    int w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

inline std::vector<int> floatWords(std::initializer_list<float> values) {
    std::vector<int> out;
    for (float v : values) out.push_back(floatBits(v));
    return out;
}

// Bytes of a FAC file, record after record.
class facBytes {
public:
    explicit facBytes(bool bigEndian = false) : big(bigEndian) {}

    void word(int w) {
        std::uint32_t u;
        std::memcpy(&u, &w, 4);
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) b[big ? 3 - i : i] = static_cast<unsigned char>(u >> (8 * i));
        bytes.append(reinterpret_cast<const char*>(b), 4);
    }
    // One record: its length, its words, its length again.
    facBytes& rec(const std::vector<int>& words) {
        const int length = static_cast<int>(4 * words.size());
        word(length);
        for (int w : words) word(w);
        word(length);
        return *this;
    }
    facBytes& rec(std::initializer_list<int> words) { return rec(std::vector<int>(words)); }
    // A record whose markers are given apart from its words.
    facBytes& rawRec(int leading, const std::vector<int>& words, int trailing) {
        word(leading);
        for (int w : words) word(w);
        word(trailing);
        return *this;
    }
    // Head words followed by values.
    facBytes& rec(std::vector<int> head, const std::vector<int>& values) {
        head.insert(head.end(), values.begin(), values.end());
        return rec(head);
    }

    std::size_t size() const { return bytes.size(); }
    std::string bytes;
    bool big;
};

// The words of a layout, to be written in a record.
template <class T>
std::vector<int> wordsOf(const T& layout) {
    std::vector<int> out(sizeof layout / 4);
    facRecord::asWords(layout, out.data());
    return out;
}

inline std::vector<int> headOf(int t1, int t2, int s1, int s2, int nb) {
    return wordsOf(facRecord::headWords{t1, t2, s1, s2, nb});
}

// A DES head line's 25 columns.
inline std::string desHead(int t1, int t2, int s1, int s2, int nb) {
    const facRecord::headWords h{t1, t2, s1, s2, nb};
    const int w = facRecord::desFieldWidth;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*d%*d%*d%*d%*d", w, h.type1, w, h.type2, w, h.size1, w,
                  h.size2, w, h.nextBlock);
    return buf;
}

// A title line: its first words, then its attribute triples. A step line
// announces no tables.
inline std::vector<int> titleOf(int kind, int code, int tables, int nbrValues,
                                std::initializer_list<facRecord::attributeWords> attributes = {}) {
    std::vector<int> out = wordsOf(facRecord::titleWords{kind, code, tables, 0, nbrValues, 0});
    for (const auto& a : attributes) {
        const std::vector<int> w = wordsOf(a);
        out.insert(out.end(), w.begin(), w.end());
    }
    return out;
}

// Attribute triples of a title line.
inline facRecord::attributeWords attribute(int key, int value) { return {1, key, value}; }
inline facRecord::attributeWords tableReference(int table) { return {2, table, 0}; }

// An element table (FAC table 302): each element's id and nodes; the
// connectivity records follow the ids and references, in element order.
inline std::vector<int> elementTableOf(const std::vector<std::pair<int, std::vector<int>>>& elements) {
    const int n = static_cast<int>(elements.size());
    facRecord::elementTableWords header{};
    header.nbrElements = n;
    std::vector<int> out = wordsOf(header);
    for (const auto& e : elements) out.push_back(e.first);
    std::vector<int> records;
    const int firstRecord = facRecord::elementTableSize + 2 * n;
    for (const auto& e : elements) {
        out.push_back(firstRecord + static_cast<int>(records.size()) - facRecord::anchorOffset);
        const int extent = facRecord::firstNodeOffset + static_cast<int>(e.second.size());
        const std::vector<int> head = wordsOf(facRecord::connectivityWords{extent, 0, 0, 0});
        records.insert(records.end(), head.begin(), head.end());
        records.insert(records.end(), e.second.begin(), e.second.end());
    }
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// Integer fields of width w, then the dummy field that every block ends with.
inline std::string desInts(const std::vector<int>& values, int w, bool dummy = true) {
    std::string out;
    char buf[64];
    for (int v : values) {
        std::snprintf(buf, sizeof buf, "%*d", w, v);
        out += buf;
    }
    if (dummy) {
        std::snprintf(buf, sizeof buf, "%*d", w, 0);
        out += buf;
    }
    return out;
}

inline std::string desReals(const std::vector<float>& values, bool dummy = true) {
    std::string out;
    char buf[64];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, "%15.7E", static_cast<double>(v));
        out += buf;
    }
    if (dummy) out += "  0.0000000E+00";
    return out;
}

// A DES title table line: head of the next table, then the title words in
// fields of 10 and the dummy field.
inline std::string desTitle(int nextSize2, const std::vector<int>& words, int nextType2 = 110,
                            int nb = 0) {
    return desHead(0, nextType2, 0, nextSize2, nb) + desInts(words, 10) + "\n";
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

// A directory of its own for the files of one test.
inline std::string scratchDir() {
    std::string tmpl = "/tmp/desfacXXXXXX";
    char* d = ::mkdtemp(&tmpl[0]);
    return d ? std::string(d) : std::string("/tmp");
}

// A DES/FAC pair written in a directory of its own: run.des and run.fac.
struct pairFiles {
    std::string dir = scratchDir();
    std::string des = dir + "/run.des";
    std::string facPath = dir + "/run.fac";
    pairFiles(const std::string& desText, const std::string& facBytes) {
        writeFile(des, desText);
        writeFile(facPath, facBytes);
    }
};

// The linear static pair: a FAC header, a table-100 block (node ids), an
// element table 302 (one element, 101, of nodes 11 12 13), displacements of
// load cases 1 and 2 on nodes 11..13, and a layered stress block made of a
// one-block table and a two-block table.
struct staticPair {
    std::string des;
    facBytes facFile;

    explicit staticPair(bool bigEndian = false) : facFile(bigEndian) {
        const std::vector<int> elements = elementTableOf({{101, {11, 12, 13}}});
        facFile.rec(headOf(0, 104, 0, 1, 0));
        facFile.rec(headOf(0, 104, 0, 3, 0), {42});
        facFile.rec(headOf(0, 104, 0, 17, 0), {11, 12, 13});
        facFile.rec(headOf(0, 312, 0, 9, 0), elements);
        facFile.rec(headOf(0, 312, 0, 9, 0), floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        facFile.rec(headOf(0, 312, 0, 6, -1), floatWords({10, 11, 12, 13, 14, 15, 16, 17, 18}));
        facFile.rec(headOf(104, 312, 3, 2, 0), floatWords({0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
        facFile.rec(headOf(0, 0, 0, 0, 99), {2, 5, 0});
        facFile.rec(floatWords({1.5f, 2.5f}));

        des += desHead(0, 110, 0, 1, 0) + "\n";
        des += desTitle(6, {1});
        des += desTitle(6, titleOf(1, 100, 1, 3));
        des += desTitle(12, titleOf(1, 302, 1, 17));
        des += desTitle(12, titleOf(1, 163, 1, 9, {attribute(4, 1), attribute(1, 0)}));
        des += desTitle(12, titleOf(1, 163, 1, 9, {attribute(4, 2), attribute(1, 0)}));
        des += desHead(0, 0, 0, 0, 99) +
               desInts(titleOf(1, 11411, 1, 1978, {attribute(4, 1), attribute(46, 2)}), 10) + "\n";
    }
};

// The modal pair: three step blocks carrying the frequencies of modes 1
// and 2 and a buckling load factor, between displacement and reaction blocks.
struct modalPair {
    std::string des;
    facBytes facFile;

    explicit modalPair(bool bigEndian = false) : facFile(bigEndian) {
        facFile.rec(headOf(0, 104, 0, 1, 0));
        facFile.rec(headOf(0, 104, 0, 1, 0), {42});
        facFile.rec(headOf(0, 312, 0, 3, 0), {11});
        facFile.rec(headOf(0, 312, 0, 3, 0), floatWords({1, 2, 3}));
        facFile.rec(headOf(0, 312, 0, 6, 0), floatWords({4, 5, 6}));
        facFile.rec(headOf(0, 0, 0, 0, 99), floatWords({10, 20, 30, 1, 2, 3}));

        // Step blocks: a title line whose step announces no tables, then the
        // step's value in a table of one real.
        auto step = [&](int code, int key, int number, float value, int nextSize2) {
            des += desHead(0, 315, 0, 1, 0) + desInts(titleOf(1, code, 0, 1, {attribute(key, number)}), 10) +
                   "\n";
            des += desHead(0, 110, 0, nextSize2, 0) + desReals({value}) + "\n";
        };
        des += desHead(0, 110, 0, 1, 0) + "\n";
        des += desTitle(6, {1});
        des += desHead(0, 110, 0, 9, 0) + desInts(titleOf(1, 100, 1, 1), 10) + "\n";
        step(27, 6, 1, 12.5f, 12);
        des += desTitle(12, titleOf(1, 163, 1, 3, {attribute(6, 1), attribute(1, 0)}));
        des += desTitle(9, titleOf(1, 163, 1, 3, {attribute(6, 2), attribute(1, 0)}));
        step(27, 6, 2, 25.0f, 9);
        des += desTitle(9, titleOf(1, 221, 1, 6, {attribute(6, 1)}));
        step(29, 4, 1, 3.75f, 9);
        des += desHead(0, 315, 0, 1, 0) + desInts(titleOf(1, 27, 0, 1, {attribute(6, 1)}), 10) + "\n";
        des += desHead(0, 0, 0, 0, 99) + desReals({99.0f}) + "\n";
    }
};


// One table of a DES or FAC file: its two value blocks and the series
// marker of its head. The head of a table is written with the values of the
// table before it (files are read one table ahead).
struct desFacTable {
    int type1;
    int type2;
    std::vector<int> block1;
    std::vector<int> block2;
    int nextBlock;
};

inline std::vector<int> headWords(const desFacTable& t) {
    return headOf(t.type1, t.type2, static_cast<int>(t.block1.size()),
                  static_cast<int>(t.block2.size()), t.nextBlock);
}

// FAC records of a file whose first table is tables[0].
inline facBytes facTables(const std::vector<desFacTable>& tables, bool bigEndian = false) {
    facBytes f(bigEndian);
    f.rec(headWords(tables[0]));
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const desFacTable& t = tables[k];
        std::vector<int> next =
            k + 1 < tables.size() ? headWords(tables[k + 1]) : headOf(0, 0, 0, 0, 99);
        if (!t.block1.empty()) {
            next.insert(next.end(), t.block1.begin(), t.block1.end());
            f.rec(next);
            if (!t.block2.empty()) f.rec(t.block2);
        } else if (!t.block2.empty()) {
            next.insert(next.end(), t.block2.begin(), t.block2.end());
            f.rec(next);
        }
    }
    return f;
}

inline std::string desFields(const std::vector<int>& words, int type) {
    const int w = type % 100;
    if (type / 100 == 3) {
        std::vector<float> reals;
        for (int b : words) {
            float x;
            std::memcpy(&x, &b, 4);
            reals.push_back(x);
        }
        return desReals(reals);
    }
    return desInts(words, w);
}

// DES lines of a file whose first table is tables[0].
inline std::string desTables(const std::vector<desFacTable>& tables) {
    auto headText = [](const std::vector<int>& h) { return desHead(h[0], h[1], h[2], h[3], h[4]); };
    std::string out = headText(headWords(tables[0])) + "\n";
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const desFacTable& t = tables[k];
        const std::string next = headText(
            k + 1 < tables.size() ? headWords(tables[k + 1]) : headOf(0, 0, 0, 0, 99));
        if (!t.block1.empty()) {
            out += next + desFields(t.block1, t.type1) + "\n";
            if (!t.block2.empty()) out += desFields(t.block2, t.type2) + "\n";
        } else if (!t.block2.empty()) {
            out += next + desFields(t.block2, t.type2) + "\n";
        }
    }
    return out;
}

// A title table of a DES file.
inline desFacTable title(const std::vector<int>& words) { return {0, 110, {}, words, 0}; }

// A linear static pair over one element 101 of nodes 11, 12, 13: node
// table, element table, element positions, displacements of load cases 1
// and 2, a ply stress of load case 1 whose values lie in a one-block table
// followed by a two-block table, reactions at nodes 11 and 12 with their two
// tables, shell forces in two parts (codes 1437 and 1251) and beam point
// stresses.
struct modelPair {
    std::vector<desFacTable> desT;
    std::vector<desFacTable> facT;

    modelPair() {
        const std::vector<int> elemTable = elementTableOf({{101, {11, 12, 13}}});
        std::vector<float> stress;
        for (int i = 1; i <= 18; ++i) stress.push_back(static_cast<float>(i) * 0.5f);
        std::vector<int> s1(floatWords({})), s2;
        for (int i = 0; i < 12; ++i) s1.push_back(floatBits(stress[static_cast<std::size_t>(i)]));
        for (int i = 12; i < 18; ++i) s2.push_back(floatBits(stress[static_cast<std::size_t>(i)]));
        std::vector<int> beamPoints;
        for (int i = 1; i <= 18; ++i) beamPoints.push_back(floatBits(static_cast<float>(100 + i)));
        desT = {{0, 110, {}, {1}, 0},
                title(titleOf(1, 100, 1, 3)),
                title(titleOf(1, 302, 1, 17)),
                title(titleOf(1, 300, 1, 1)),
                title(titleOf(1, 163, 1, 9, {attribute(4, 1), attribute(1, 0)})),
                title(titleOf(1, 163, 1, 9, {attribute(4, 2), attribute(1, 0)})),
                title(titleOf(1, 1411, 1, 18, {attribute(4, 1), attribute(46, 2)})),
                title(titleOf(1, 200, 1, 5, {attribute(4, 1)})),
                title(titleOf(1, 202, 1, 5, {attribute(4, 1)})),
                title(titleOf(1, 221, 1, 5, {attribute(4, 1)})),
                title(titleOf(1, 1437, 1, 9, {attribute(4, 1)})),
                title(titleOf(1, 1251, 1, 9, {attribute(4, 1)})),
                title(titleOf(1, 1440, 1, 18, {attribute(4, 1)}))};
        facT = {{0, 104, {}, {42}, 0},
                {0, 104, {}, {11, 12, 13}, 0},
                {0, 104, {}, elemTable, 0},
                {0, 104, {}, {0}, 0},
                {0, 312, {}, floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0},
                {0, 312, {}, floatWords({10, 11, 12, 13, 14, 15, 16, 17, 18}), 0},
                {0, 312, {}, s1, -1},
                {104, 312, {1, 2, 3, 4, 5, 6, 7}, s2, 0},
                {0, 104, {}, {11, 11, 11, 12, 12}, 0},
                {0, 104, {}, {1, 2, 6, 3, 4}, 0},
                {0, 312, {}, floatWords({10, 20, 30, 40, 50}), 0},
                {0, 312, {}, floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0},
                {0, 312, {}, floatWords({-1, -2, 0, -4, -5, 0, -7, -8, 0}), 0},
                {0, 312, {}, beamPoints, 0}};
    }
    std::string des() const { return desTables(desT); }
    std::string facFile(bool big = false) const { return facTables(facT, big).bytes; }
};

} // namespace testing_support

#endif
