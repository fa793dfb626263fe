// A generated bulk data deck of a large flat plate, for the benchmarks and
// for the whole-job runs of large models (examples/nastran_plate_bdf writes
// it to a file). Header only, without the library.
//
// The model, for a number of cells nx x ny of 10 x 10 (length units):
//  - grid points 1 to (nx + 1)(ny + 1), row by row along x, at
//    (10 i, 10 j, 0); every 97th one has its displacement system CD 1 to 10;
//  - in each cell, row by row, one CQUAD4, or two CTRIA3 in every tenth cell
//    (cell index 9, 19, ...): element ids 1, 2, ... in that order, so that
//    the ids of quadrilaterals and triangles interleave;
//  - rows of cells in bands of 10: even bands PSHELL 1 (MAT1 1), odd bands
//    PCOMP 2 of four plies 0/45/-45/90 (MAT8 2), so that composite and
//    plain ids interleave too;
//  - one CBAR per cell edge along y = 0 (ids from 2,000,001, PBAR 3) and
//    one RBE2 per 10 grid points of the edge x = 0 (ids from 3,000,001),
//    ten CORD2R 1 to 10 turned about z.
// plateLayout::forElements picks nx = 1000 and the rows that give at least a
// wanted number of shell elements: 1,010,000 gives 919 rows, 1,010,900
// shells and 920,920 grid points.

#ifndef PELOMARIX_BENCH_PLATEDECK_HPP
#define PELOMARIX_BENCH_PLATEDECK_HPP

#include <cmath>
#include <cstdio>
#include <string>

namespace plateDeck {

enum class fieldFormat { small, large, free };

struct layout {
    int nx = 1000;
    int ny = 1;

    static layout forElements(long wanted) {
        layout l;
        // 11 shells per 10 cells.
        const long cells = (wanted * 10 + 10) / 11;
        l.ny = static_cast<int>((cells + l.nx - 1) / l.nx);
        if (l.ny < 1) l.ny = 1;
        return l;
    }
    long nbrGrids() const { return static_cast<long>(nx + 1) * (ny + 1); }
    long nbrCells() const { return static_cast<long>(nx) * ny; }
    static bool splitCell(long cell) { return cell % 10 == 9; }
    long nbrShells() const { return nbrCells() + nbrCells() / 10; }
    long nbrBars() const { return nx; }
    long nbrRbes() const { return (ny + 1) / 10; }
    long nbrCards() const {
        // Grids, shells, bars, RBE2s, 10 CORD2R, PSHELL, PCOMP, PBAR, MAT1, MAT8.
        return nbrGrids() + nbrShells() + nbrBars() + nbrRbes() + 10 + 5;
    }
    int grid(int i, int j) const { return 1 + i + (nx + 1) * j; }
};

// Writes cards into a buffer flushed to a FILE in large blocks.
class cardWriter {
public:
    cardWriter(std::FILE* f, fieldFormat fmt) : file(f), format(fmt) {}
    ~cardWriter() { flush(); }

    // One card: its name and its fields as texts (an empty text is blank).
    void card(const char* name, const std::string* fields, int n) {
        if (format == fieldFormat::free) {
            append(name);
            for (int k = 0; k < n; ++k) {
                // A line holds the name or mark and 8 fields.
                if (k > 0 && k % 8 == 0) append("\n+");
                append(",");
                append(fields[k].c_str());
            }
            append("\n");
            return;
        }
        const bool large = format == fieldFormat::large;
        const int width = large ? 16 : 8;
        const int perLine = large ? 4 : 8;
        std::string head(name);
        if (large) head += '*';
        pad(head.c_str(), 8);
        for (int k = 0; k < n; ++k) {
            if (k > 0 && k % perLine == 0) {
                append("\n");
                pad(large ? "*" : "", 8);
            }
            pad(fields[k].c_str(), width);
        }
        trimLine();
        append("\n");
    }
    void text(const char* t) { append(t); }
    void flush() {
        if (!buffer.empty()) std::fwrite(buffer.data(), 1, buffer.size(), file);
        buffer.clear();
    }

private:
    void append(const char* t) {
        buffer += t;
        if (buffer.size() > (1u << 22)) flush();
    }
    void pad(const char* t, int width) {
        const std::size_t n = std::string(t).size();
        buffer += t;
        if (static_cast<int>(n) < width) buffer.append(width - n, ' ');
    }
    // No trailing blanks on a line, as decks are usually written.
    void trimLine() {
        while (!buffer.empty() && buffer.back() == ' ') buffer.pop_back();
    }

    std::FILE* file;
    fieldFormat format;
    std::string buffer;
};

inline std::string integer(long v) { return std::to_string(v); }

// A real that every field width holds, always with its point.
inline std::string real(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s(buf);
    if (s.find('.') == std::string::npos) s += '.';
    return s;
}

inline void writeDeck(std::FILE* f, const layout& l, fieldFormat format) {
    cardWriter w(f, format);
    std::string fields[24];
    w.text("$ A generated flat plate (bench/plateDeck.hpp).\nSOL 101\nCEND\nBEGIN BULK\n");

    // Ten rectangular systems turned about z by 9 degrees each.
    for (int c = 1; c <= 10; ++c) {
        const double a = 9.0 * c * 3.14159265358979 / 180.0;
        fields[0] = integer(c);
        fields[1] = "";
        const double pts[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 1.0, std::cos(a), std::sin(a), 0.0};
        for (int k = 0; k < 9; ++k) fields[2 + k] = real(pts[k], 4);
        w.card("CORD2R", fields, 11);
    }

    for (int j = 0; j <= l.ny; ++j) {
        for (int i = 0; i <= l.nx; ++i) {
            const int id = l.grid(i, j);
            fields[0] = integer(id);
            fields[1] = "";
            fields[2] = real(10.0 * i);
            fields[3] = real(10.0 * j);
            fields[4] = real(0.0);
            if (id % 97 == 0) {
                fields[5] = integer(1 + (id / 97) % 10);
                w.card("GRID", fields, 6);
            } else {
                w.card("GRID", fields, 5);
            }
        }
    }

    long eid = 0;
    for (int j = 0; j < l.ny; ++j) {
        const std::string pid = (j / 10) % 2 == 0 ? "1" : "2";
        for (int i = 0; i < l.nx; ++i) {
            const long cell = static_cast<long>(j) * l.nx + i;
            const int a = l.grid(i, j), b = l.grid(i + 1, j), c = l.grid(i + 1, j + 1),
                      d = l.grid(i, j + 1);
            fields[1] = pid;
            if (layout::splitCell(cell)) {
                fields[0] = integer(++eid);
                fields[2] = integer(a);
                fields[3] = integer(b);
                fields[4] = integer(c);
                w.card("CTRIA3", fields, 5);
                fields[0] = integer(++eid);
                fields[2] = integer(a);
                fields[3] = integer(c);
                fields[4] = integer(d);
                w.card("CTRIA3", fields, 5);
            } else {
                fields[0] = integer(++eid);
                fields[2] = integer(a);
                fields[3] = integer(b);
                fields[4] = integer(c);
                fields[5] = integer(d);
                w.card("CQUAD4", fields, 6);
            }
        }
    }

    for (int i = 0; i < l.nx; ++i) {
        fields[0] = integer(2000001 + i);
        fields[1] = "3";
        fields[2] = integer(l.grid(i, 0));
        fields[3] = integer(l.grid(i + 1, 0));
        fields[4] = real(0.0);
        fields[5] = real(0.0);
        fields[6] = real(1.0);
        w.card("CBAR", fields, 7);
    }

    for (long r = 0; r < l.nbrRbes(); ++r) {
        fields[0] = integer(3000001 + r);
        fields[1] = integer(l.grid(0, static_cast<int>(10 * r)));
        fields[2] = "123456";
        int n = 3;
        for (int k = 1; k < 10; ++k) fields[n++] = integer(l.grid(0, static_cast<int>(10 * r + k)));
        w.card("RBE2", fields, n);
    }

    const std::string pshell[] = {"1", "1", "2.", "1", "", "1"};
    w.card("PSHELL", pshell, 6);
    const std::string pcomp[] = {"2", "", "", "", "", "", "", "",
                                 "2", ".5", "0.", "YES", "2", ".5", "45.", "YES",
                                 "2", ".5", "-45.", "YES", "2", ".5", "90.", "YES"};
    w.card("PCOMP", pcomp, 24);
    const std::string pbar[] = {"3", "1", "1.", ".1", ".1", ".2"};
    w.card("PBAR", pbar, 6);
    const std::string mat1[] = {"1", "70000.", "", ".3", "2.7-9"};
    w.card("MAT1", mat1, 5);
    // With the ply allowables Xt, Xc, Yt, Yc and S that failure criteria need.
    const std::string mat8[] = {"2",     "140000.", "9000.", ".3",   "5000.", "5000.",
                                "5000.", "1.6-9",   "",      "",     "",      "1500.",
                                "1200.", "50.",     "200.",  "70."};
    w.card("MAT8", mat8, 16);
    w.text("ENDDATA\n");
}

} // namespace plateDeck

#endif
