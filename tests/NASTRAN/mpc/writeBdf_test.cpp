// MPC and rigid element cards written back, and read again to the same
// words.

#include <cstdio>
#include <cstring>
#include <sstream>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/mpc/mpc.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "NASTRAN/support/deckCards.hpp"
#include "support/capture.hpp"

using dravik::nastran::mpc;
using dravik::nastran::scanBdf;
using namespace testing_support;

namespace {

std::vector<int> wordsOf(const mpc& m) {
    return std::vector<int>(m.getWords(), m.getWords() + m.getNbrWords());
}

// The cards of the text, read by the bulk card reader.
void readBack(const std::string& text, mpc::mpcMap& mpcs, mpc::rbeMap& rbes) {
    const std::string path = "/tmp/pelomarix_mpc_" + std::to_string(getpid()) + ".bdf";
    std::ofstream(path) << text;
    const std::vector<scanBdf::card> cards = deckCards(path);
    std::remove(path.c_str());
    for (const scanBdf::card& c : cards) mpc::scanBdfCard(mpcs, rbes, c);
}

} // namespace

TEST(NastranMpcCards, WrittenAndReadBack) {
    PELOMARIX_NEEDS_FIXTURE("other/randvar2.bdf");
    mpc::mpcMap mpcs;
    mpc::rbeMap rbes;
    readDeck(nastranFixture("other/randvar2.bdf"),
             [](const std::string& n) { return mpc::mpcType::isEnabled(n); },
             [&](const scanBdf::card& c) { mpc::scanBdfCard(mpcs, rbes, c); });
    ASSERT_FALSE(rbes.empty());
    // Hand-made entities of every kind beside those of the deck.
    auto add = [&](const std::string& name, const std::vector<std::string>& f) {
        scanBdf::card c;
        c.setName(name);
        for (const std::string& t : f) {
            scanBdf::value v;
            v = t;
            c.addField(v);
        }
        mpc::scanBdfCard(mpcs, rbes, c);
    };
    add("MPC", {"10", "5", "3", "1.", "2", "1", "-1.", "", "", "7", "6", ".5"});
    add("MPCADD", {"100", "10", "20"});
    add("RROD", {"7", "10", "20", "", "123", "1.0E-5"});
    add("RBE2", {"1", "10", "123", "20", "30", "1.-4"});
    add("RBE3", {"9", "", "100", "123", "1.", "123", "1", "2", "ALPHA", "2.-5"});
    // A negative weight, and a weight closing the card without components
    // or grid points.
    add("RBE3", {"11", "", "100", "123", "-2.", "123", "1", "2", ".5", "12", "3", "1.2"});

    std::string text;
    auto cardOf = [](const mpc& m) {
        std::ostringstream os;
        dravik::nastran::opfManip opf = dravik::nastran::leftField(os);
        opf << m;
        return os.str();
    };
    for (const auto& e : mpcs) text += cardOf(e.second);
    for (const auto& e : rbes) text += cardOf(e.second);
    mpc::mpcMap mpcs2;
    mpc::rbeMap rbes2;
    readBack(text, mpcs2, rbes2);
    ASSERT_EQ(rbes2.size(), rbes.size()) << text;
    for (const auto& e : rbes) EXPECT_EQ(wordsOf(rbes2.at(e.first)), wordsOf(e.second)) << text;
    ASSERT_EQ(mpcs2.size(), mpcs.size());
    for (auto a = mpcs.begin(), b = mpcs2.begin(); a != mpcs.end(); ++a, ++b)
        EXPECT_EQ(wordsOf(b->second), wordsOf(a->second)) << text;

    // The kinds without a card writer dump their words.
    const std::string dump = written(rbes.at(7));
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "Nastran MPC with ID = 7 and type 65");
}
