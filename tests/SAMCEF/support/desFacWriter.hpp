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

namespace testing_support {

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
    facBytes& rec(std::initializer_list<int> headWords, const std::vector<int>& values) {
        std::vector<int> words(headWords);
        words.insert(words.end(), values.begin(), values.end());
        return rec(words);
    }

    std::size_t size() const { return bytes.size(); }
    std::string bytes;
    bool big;
};

// A DES head line's 25 columns.
inline std::string desHead(int t1, int t2, int s1, int s2, int nb) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d%5d%5d%5d%5d", t1, t2, s1, s2, nb);
    return buf;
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

// The linear static pair: a FAC header, a table-100 block (node ids), an
// element table 302 (one element, 101, of nodes 11 12 13), displacements of
// load cases 1 and 2 on nodes 11..13, and a layered stress block made of a
// one-block table and a two-block table.
struct staticPair {
    std::string des;
    facBytes facFile;

    explicit staticPair(bool bigEndian = false) : facFile(bigEndian) {
        facFile.rec({0, 104, 0, 1, 0});
        facFile.rec({0, 104, 0, 3, 0, 42});
        facFile.rec({0, 104, 0, 17, 0, 11, 12, 13});
        facFile.rec({0, 312, 0, 9, 0, 0, 1, 0, 0, 0, 0, 0, 0, 101, 8, 7, 0, 0, 0, 11, 12, 13});
        facFile.rec({0, 312, 0, 9, 0}, floatWords({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        facFile.rec({0, 312, 0, 6, -1}, floatWords({10, 11, 12, 13, 14, 15, 16, 17, 18}));
        facFile.rec({104, 312, 3, 2, 0}, floatWords({0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
        facFile.rec({0, 0, 0, 0, 99, 2, 5, 0});
        facFile.rec(floatWords({1.5f, 2.5f}));

        des += desHead(0, 110, 0, 1, 0) + "\n";
        des += desTitle(6, {1});
        des += desTitle(6, {1, 100, 1, 0, 3, 0});
        des += desTitle(12, {1, 302, 1, 0, 17, 0});
        des += desTitle(12, {1, 163, 1, 0, 9, 0, 1, 4, 1, 1, 1, 0});
        des += desTitle(12, {1, 163, 1, 0, 9, 0, 1, 4, 2, 1, 1, 0});
        des += desHead(0, 0, 0, 0, 99) + desInts({1, 11411, 1, 0, 1978, 0, 1, 4, 1, 1, 46, 2}, 10) + "\n";
    }
};

// The modal pair: three step blocks carrying the frequencies of modes 1
// and 2 and a buckling load factor, between displacement and reaction blocks.
struct modalPair {
    std::string des;
    facBytes facFile;

    explicit modalPair(bool bigEndian = false) : facFile(bigEndian) {
        facFile.rec({0, 104, 0, 1, 0});
        facFile.rec({0, 104, 0, 1, 0, 42});
        facFile.rec({0, 312, 0, 3, 0, 11});
        facFile.rec({0, 312, 0, 3, 0}, floatWords({1, 2, 3}));
        facFile.rec({0, 312, 0, 6, 0}, floatWords({4, 5, 6}));
        facFile.rec({0, 0, 0, 0, 99}, floatWords({10, 20, 30, 1, 2, 3}));

        des += "    0  110    0    1    0\n";
        des += "    0  110    0    6    0         1         0\n";
        des += "    0  110    0    9    0         1       100         1         0         1         0         0\n";
        des += "    0  315    0    1    0         1        27         0         0         1         0         1         6         1         0\n";
        des += "    0  110    0   12    0  1.2500000E+01  0.0000000E+00\n";
        des += "    0  110    0   12    0         1       163         1         0         3         0         1         6         1         1         1         0         0\n";
        des += "    0  110    0    9    0         1       163         1         0         3         0         1         6         2         1         1         0         0\n";
        des += "    0  315    0    1    0         1        27         0         0         1         0         1         6         2         0\n";
        des += "    0  110    0    9    0  2.5000000E+01  0.0000000E+00\n";
        des += "    0  110    0    9    0         1       221         1         0         6         0         1         6         1         0\n";
        des += "    0  315    0    1    0         1        29         0         0         1         0         1         4         1         0\n";
        des += "    0  110    0    9    0  3.7500000E+00  0.0000000E+00\n";
        des += "    0  315    0    1    0         1        27         0         0         1         0         1         6         1         0\n";
        des += "    0    0    0    0   99  9.9000000E+01  0.0000000E+00\n";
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
    return {t.type1, t.type2, static_cast<int>(t.block1.size()), static_cast<int>(t.block2.size()),
            t.nextBlock};
}

// FAC records of a file whose first table is tables[0].
inline facBytes facTables(const std::vector<desFacTable>& tables, bool bigEndian = false) {
    facBytes f(bigEndian);
    f.rec(headWords(tables[0]));
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const desFacTable& t = tables[k];
        std::vector<int> next =
            k + 1 < tables.size() ? headWords(tables[k + 1]) : std::vector<int>{0, 0, 0, 0, 99};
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
            k + 1 < tables.size() ? headWords(tables[k + 1]) : std::vector<int>{0, 0, 0, 0, 99});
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
        const std::vector<int> elemTable{0, 1, 0, 0, 0, 0, 0, 0, 101, 8, 7, 0, 0, 0, 11, 12, 13};
        std::vector<float> stress;
        for (int i = 1; i <= 18; ++i) stress.push_back(static_cast<float>(i) * 0.5f);
        std::vector<int> s1(floatWords({})), s2;
        for (int i = 0; i < 12; ++i) s1.push_back(floatBits(stress[static_cast<std::size_t>(i)]));
        for (int i = 12; i < 18; ++i) s2.push_back(floatBits(stress[static_cast<std::size_t>(i)]));
        std::vector<int> beamPoints;
        for (int i = 1; i <= 18; ++i) beamPoints.push_back(floatBits(static_cast<float>(100 + i)));
        desT = {{0, 110, {}, {1}, 0},
                title({1, 100, 1, 0, 3, 0}),
                title({1, 302, 1, 0, 17, 0}),
                title({1, 300, 1, 0, 1, 0}),
                title({1, 163, 1, 0, 9, 0, 1, 4, 1, 1, 1, 0}),
                title({1, 163, 1, 0, 9, 0, 1, 4, 2, 1, 1, 0}),
                title({1, 1411, 1, 0, 18, 0, 1, 4, 1, 1, 46, 2}),
                title({1, 200, 1, 0, 5, 0, 1, 4, 1}),
                title({1, 202, 1, 0, 5, 0, 1, 4, 1}),
                title({1, 221, 1, 0, 5, 0, 1, 4, 1}),
                title({1, 1437, 1, 0, 9, 0, 1, 4, 1}),
                title({1, 1251, 1, 0, 9, 0, 1, 4, 1}),
                title({1, 1440, 1, 0, 18, 0, 1, 4, 1})};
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
