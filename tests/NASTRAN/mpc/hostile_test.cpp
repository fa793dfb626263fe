// Hostile input for the card and record readers of properties, materials,
// MPCs and rigid elements: random field kinds and counts, random record
// words. Every call either stores entities or fails with a dravik::err; what
// is stored then goes through the queries and writers, which must stay
// inside the words (the test build runs under the address sanitizer).

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop.hpp"
#include "NASTRAN/material/material.hpp"
#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"

using namespace dravik::nastran;
using testing_support::CoutCapture;

namespace {

std::string randomField(std::mt19937& rng) {
    // The empty text stands three times among the 28, so blank fields come up more often than any
    // other text. The rest mixes integers, reals, keywords and near misses such as YESA.
    static const char* const texts[] = {"",     "",      "",    "1",    "0",    "-1",
                                        "123",  "1.",    ".5",  "-2.5", "1.+4", "YES",
                                        "NO",   "SYM",   "UM",  "ALPHA", "K",   "GE",
                                        "RCV",  "YESA",  "BAR", "ROD",  "HILL", "THREE",
                                        "7",    "100",   "20.", "2"};
    return texts[rng() % (sizeof texts / sizeof texts[0])];
}

// Only dravik::err is swallowed. Another exception, such as std::out_of_range from a container,
// escapes and fails the test.
template <class F>
void tolerate(F&& f) {
    try {
        f();
    } catch (const dravik::err&) {
    }
}

} // namespace

TEST(NastranHostileInput, CardsAndRecords) {
    // The fixed seed makes a failure repeatable. Adding, removing or reordering a draw changes the
    // input of the rounds after it.
    std::mt19937 rng(12345);
    const std::vector<std::string> names = {
        "PDAMP", "PELAS", "PMASS", "PBUSHT", "PROD", "PSHEAR", "PDAMP5", "PELAST", "PBUSH",
        "PTUBE", "PVISC", "PBAR", "PGAP", "PSHELL", "PSOLID", "PBEND", "PCOMP", "PBUSH1D",
        "PLPLANE", "PLSOLID", "PBEAM", "PDAMPT", "PBARL", "PBEAML", "PFAST", "PCOMPG",
        "MAT1", "MAT2", "MAT4", "MAT5", "MAT8", "MAT9", "MATT1", "MPC", "MPCADD", "RROD",
        "RBAR", "RBE1", "RBE2", "RBE3"};
    elemprop::propertyMap props;
    material::materialMap mats;
    mpc::mpcMap mpcs;
    mpc::rbeMap rbes;
    CoutCapture out;
    for (int round = 0; round < 3000; ++round) {
        scanBdf::card c;
        const std::string& name = names[rng() % names.size()];
        c.setName(name);
        // From 0 to 47 fields, so a card with a name alone occurs too.
        const unsigned n = rng() % 48;
        for (unsigned k = 0; k < n; ++k) {
            scanBdf::value v;
            // A constant valid id lets cards get past the id and reach the checks of their other
            // fields, and makes them collide with entities already stored under 7.
            v = k == 0 ? std::string("7") : randomField(rng);
            c.addField(v);
        }
        tolerate([&] {
            // The name's prefix picks the reader, so a name added to the list must fit this rule:
            // MPC and MPCADD start with M but not MAT, and fall through to the last branch.
            if (name[0] == 'P')
                elemprop::scanBdfCard(props, c);
            else if (name.compare(0, 3, "MAT") == 0)
                material::scanBdfCard(mats, c);
            else
                mpc::scanBdfCard(mpcs, rbes, c);
        });
        out.clear();
    }
    // Random records under real headers.
    const int headers[][3] = {{2706, 27, 287}, {9102, 91, 52}, {9202, 92, 53}, {2302, 23, 283},
                              {5402, 54, 262}, {1402, 14, 37}, {103, 1, 77},   {4506, 45, 374},
                              {4901, 49, 17},  {4891, 60, 83}, {6801, 68, 294}, {6901, 69, 295},
                              {7101, 71, 187}, {6601, 66, 292}};
    for (int round = 0; round < 2000; ++round) {
        const int* h = headers[rng() % (sizeof headers / sizeof headers[0])];
        std::vector<int> rec = {h[0], h[1], h[2]};
        const unsigned n = rng() % 80;
        for (unsigned k = 0; k < n; ++k) {
            // Of eight picks, three give -1, -2 or -3, one gives an arbitrary 32-bit word and four
            // give 0 to 19, small enough to pass for counts, ids or flags.
            const int pick = static_cast<int>(rng() % 8);
            rec.push_back(pick < 3 ? -1 - pick : pick == 3 ? static_cast<int>(rng())
                                                           : static_cast<int>(rng() % 20));
        }
        // The length passed is one less than the vector's size, equal to it or one more, so a
        // reader cannot rely on it to stay inside the words. A bare header of 3 words may be
        // announced as 2.
        const int len = static_cast<int>(rec.size()) + static_cast<int>(rng() % 3) - 1;
        // The record goes to the three readers in turn, so each also meets headers of the others'
        // kinds. A failure in one ends the round for those after it.
        tolerate([&] {
            elemprop::scanOp2Record(props, "EPT", len, rec, true);
            material::scanOp2Record(mats, "MPT", len, rec);
            mpc::scanOp2Record(mpcs, rbes, "GEOM4", len, rec);
        });
        out.clear();
    }
    std::ostringstream os;
    opfManip opf(os);
    std::vector<int> ids;
    for (const auto& p : props) {
        // Each call is wrapped on its own, so that a refusal by one does not keep the next from
        // running on the same entity. The results are not compared: the calls only have to stay
        // inside the words.
        tolerate([&] { opf << p.second; });
        tolerate([&] { p.second.fillMaterials(ids); });
        tolerate([&] { p.second.fillPlies(ids); });
        tolerate([&] { p.second.getPcompLayerAngle(1); });
    }
    for (const auto& m : mats) tolerate([&] { opf << m.second; });
    for (const auto& m : mpcs) {
        tolerate([&] { opf << m.second; });
        // The map is passed along because an MPCADD refers to other sets. With random fields it
        // can name a set that is absent, or its own id 7.
        tolerate([&] { m.second.fillNodes(ids, mpcs); });
    }
    for (const auto& r : rbes) {
        tolerate([&] { opf << r.second; });
        tolerate([&] { r.second.fillNodes(ids, mpcs); });
        tolerate([&] { r.second.fillGmshBottomNodes(ids); });
    }
    // Had the readers refused everything, the loops above would have run over nothing and passed.
    EXPECT_FALSE(props.empty());
    EXPECT_FALSE(rbes.empty());
}
