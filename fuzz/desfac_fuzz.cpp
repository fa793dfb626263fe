// libFuzzer target: the readers of Samcef DES/FAC result pairs, over any
// bytes. The first byte chooses what is read; the rest is the file content:
//   0: a FAC file, opened and indexed series after series, every indexed
//      table read back;
//   1: a DES file, read table after table;
//   otherwise: a DES file and a FAC file (the next four bytes give the length
//      of the DES part), attached and imported into a database.
// What the library prints is thrown away.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include <unistd.h>

#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/desFac/fac.hpp"

namespace {

class facProbe : public dravik::samcef::fac {};

void readFac(const std::string& path) {
    facProbe a;
    dravik::samcef::fac::desFacStream& s = a.getFacStream();
    s.open(path, false, false);
    std::vector<std::ios::pos_type> positions;
    std::map<int, int> indexes, sizes;
    std::map<int, dravik::samcef::fac::head> heads;
    std::vector<int> buffer;
    for (int series = 0; series < 64 && !s.eof(); ++series) {
        heads.clear();
        s.skipNextTables(positions, indexes, sizes, heads);
        for (const auto& e : indexes) {
            if (e.second < 0 || e.second >= static_cast<int>(positions.size())) continue;
            try {
                a.readStorageRecord(positions[static_cast<std::size_t>(e.second)],
                                    heads[e.first], sizes[e.first], buffer);
            } catch (const dravik::err&) {
            }
        }
    }
}

void readDes(const std::string& path) {
    dravik::samcef::fac::desFacStream s;
    s.open(path, true, false);
    std::vector<int> a, b;
    for (int table = 0; table < 4096 && !s.eof(); ++table) s.readNextValues(a, b, false);
}

void readPair(const std::string& des, const std::string& facPath) {
    dravik::samcef::dataBase db;
    dravik::samcef::fac::readDesFac(db, des, facPath, {}, {}, {}, {}, {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    static const std::string facPath = fuzzSupport::makeScratch("desfac") + ".fac";
    static const std::string desPath = fuzzSupport::makeScratch("desfac") + ".des";
    if (size < 1) return 0;
    const int mode = data[0];
    try {
        if (mode == 0) {
            fuzzSupport::writeFile(facPath, data + 1, size - 1);
            readFac(facPath);
        } else if (mode == 1) {
            fuzzSupport::writeFile(desPath, data + 1, size - 1);
            readDes(desPath);
        } else {
            if (size < 5) return 0;
            std::uint32_t desSize;
            std::memcpy(&desSize, data + 1, 4);
            const std::size_t rest = size - 5;
            if (desSize > rest) desSize = static_cast<std::uint32_t>(rest);
            fuzzSupport::writeFile(desPath, data + 5, desSize);
            fuzzSupport::writeFile(facPath, data + 5 + desSize, rest - desSize);
            readPair(desPath, facPath);
        }
    } catch (const dravik::err&) {
    }
    return 0;
}
