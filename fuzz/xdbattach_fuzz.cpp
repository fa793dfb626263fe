// libFuzzer target: XDB files attached to a Nastran database holding a
// model. The model (a three-bar frame) is read once; each input is written
// to a scratch file and attached, its load cases, sub-cases and result names
// are queried, every result of every load case is extracted, and the
// attachment is removed. What the library prints is thrown away; a refused
// file is a normal outcome.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <streambuf>
#include <string>

#include <unistd.h>

#include "COMMON/result/result.hpp"
#include "COMMON/util/err.hpp"
#include "fuzzSupport.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"

namespace {

using dravik::nastran::dataBase;

// The bulk data of the three-bar frame whose results the seed file holds.
const char* const frameDeck =
    "BEGIN BULK\n"
    "GRID    1               -433.   250.    0.              123456\n"
    "GRID    2               433.    250.    0.              123456\n"
    "GRID    3               0.      -500.   0.              123456\n"
    "GRID    4               0.      0.      1000.\n"
    "CBAR    1       1       1       4       43.3    -25.    0.\n"
    "CBAR    2       1       2       4       -43.3   -25.    0.\n"
    "CBAR    3       1       3       4       0.      1.      0.\n"
    "PBAR    1       1       8.      10.67   2.67    7.324\n"
    "        2.      1.      -2.     1.      2.      -1.     -2.     -1.\n"
    "MAT1    1       19.9E4          .3\n"
    "FORCE   1       4               5000.   0.      -1.     0.\n"
    "ENDDATA\n";

dataBase& frameModel() {
    static dataBase* const db = [] {
        const std::string deck = fuzzSupport::makeScratch("xdbattach_deck");
        fuzzSupport::writeFile(deck, frameDeck, std::char_traits<char>::length(frameDeck));
        dataBase* d = new dataBase;
        d->readBdf(deck, {}, "", {}, false, false);
        std::remove(deck.c_str());
        if (d->getNbrElements() != 3) std::abort();
        return d;
    }();
    return *db;
}

void extractAll(dataBase& db, const std::string& file) {
    std::set<std::string> lcNames, scNames, resNames;
    db.getAttachmentLcScResNames(file, lcNames, scNames, resNames);
    for (const std::string& lc : lcNames) {
        dataBase::resultMap results;
        try {
            db.getAttachmentResults(file, lc, scNames, resNames, {}, {}, results);
        } catch (const dravik::err&) {
        }
        // The results are the caller's, also after a failure.
        for (auto& r : results) delete r.second;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzSupport::quiet();
    static const std::string file = fuzzSupport::makeScratch("xdbattach");

    dataBase& db = frameModel();
    fuzzSupport::writeFile(file, data, size);
    try {
        db.attachXdb(file, 0);
        extractAll(db, file);
    } catch (const dravik::err&) {
    }
    try {
        db.deleteAttachment(file);
    } catch (const dravik::err&) {
    }
    if (db.getNbrAttachments() != 0 || db.getNbrElements() != 3) std::abort();
    return 0;
}
