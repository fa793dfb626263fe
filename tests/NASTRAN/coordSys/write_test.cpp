// Output of Nastran coordinate systems as bulk data cards.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "COMMON/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/coordSys/nastranCoordSys_support.hpp"
#include "NASTRAN/util/pfManip.hpp"

using dravik::nastran::opfManip;

namespace {

std::string bulk(const nastranCs& cs, bool right = false, bool wide = false) {
    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(right);
    opf.setWideOutput(wide);
    opf << cs;
    return os.str();
}

const nastranCs cord2r = cord2(21, 4, 0, vec(1, 2, 3), vec(1, 2, 4), vec(2.5f, 2, 3));

} // namespace

TEST(NastranCoordSysWrite, Cord2Cards) {
    // RID 0 is a blank field.
    EXPECT_EQ(bulk(cord2r, true),
              "CORD2R  " "       4" "        " "      1." "      2." "      3." "      1."
              "      2." "      4.\n"
              "        " "     2.5" "      2." "      3.\n");
    EXPECT_EQ(bulk(cord2r),
              "CORD2R  " " 4      " "        " " 1.     " " 2.     " " 3.     " " 1.     "
              " 2.     " " 4.     \n"
              "        " " 2.5    " " 2.     " " 3.     \n");

    nastranCs withRid = cord2r;
    withRid.setRid(7);
    withRid.setId(0);
    EXPECT_EQ(bulk(withRid, true).substr(0, 24), "CORD2R         0       7");
    withRid.setRid(-2);
    EXPECT_EQ(bulk(withRid, true).substr(0, 24), "CORD2R         0      -2");

    const nastranCs sph = cord2(22, 9, 3, vec(0.5f, 90, 0), vec(1, 0, 0), vec(1e-5f, 0, 0));
    // Large fields: eleven fields completed to thirteen.
    const auto wide = [](const std::string& t) { return std::string(16 - t.size(), ' ') + t; };
    EXPECT_EQ(bulk(sph, true, true),
              "CORD2S* " + wide("9") + wide("3") + wide(".5") + wide("90.") + "\n" +
                  "*       " + wide("0.") + wide("1.") + wide("0.") + wide("0.") + "\n" +
                  "*       " + wide("9.99999974738-6") + wide("0.") + wide("0.") + wide("") +
                  "\n" + "*       " + wide("") + "\n");
}

TEST(NastranCoordSysWrite, Cord1CardsCarryNoTrace) {
    const nastranCs c1s = withWords(19, 6, {6, -1, -1, 101, 0, 103});
    EXPECT_EQ(bulk(c1s, true), "CORD1S         6     101       0     103\n");

    // One card per system, and nothing of an earlier card.
    std::ostringstream os;
    opfManip opf(os);
    opf.setRightAlign(true);
    opf << cord2r << withWords(18, 1, {1, -1, -1, 1, 2, 3}) << withWords(18, 2, {2, 0, 0, 4, 5, 6});
    const std::string text = os.str();
    EXPECT_EQ(text.substr(text.size() - 82),
              "CORD1R         1       1       2       3\nCORD1R         2       4       5       6\n");
}

TEST(NastranCoordSysWrite, StreamFormsAndWrite) {
    std::ostringstream os;
    opfManip returned = os << cord2r;
    EXPECT_EQ(&returned.getOstream(), &os);
    EXPECT_EQ(os.str(), bulk(cord2r));

    // write: right-aligned small fields, whatever the stream's settings.
    std::ostringstream ws;
    ws << std::left;
    cord2r.write(ws);
    EXPECT_EQ(ws.str(), bulk(cord2r, true));
    const dravik::common::coordSys& base = cord2r;
    EXPECT_EQ(testing_support::written(base), bulk(cord2r, true));

    // A solver-neutral kind gives the common listing; unset and unknown kinds
    // nothing.
    dravik::common::coordSys neutral;
    neutral.setToZero();
    const nastranCs fromNeutral(neutral);
    EXPECT_EQ(testing_support::written(fromNeutral), testing_support::written(neutral));
    nastranCs odd = cord2r;
    for (int kind : {-1, 0, 4, 16, 23}) {
        csProbe::setKind(odd, kind);
        CoutCapture out;
        EXPECT_EQ(testing_support::written(odd), "") << kind;
        EXPECT_EQ(out.str(), "");
    }
}

TEST(NastranCoordSysWrite, OtherKindsFailAndWriteNothing) {
    const std::string raisedIn = "dravik::operator<<(opfManip &opf,const coordSys &in)";
    const std::string tracedIn =
        "opfManip& dravik::nastran::operator<<(opfManip &opf,const coordSys &in)";
    dravik::common::coordSys neutral;
    neutral.setToZero();
    for (const nastranCs& cs : {nastranCs(neutral), nastranCs()}) {
        std::ostringstream os;
        CoutCapture out;
        const dravik::err e = expectErr([&] { bulk(cs); });
        EXPECT_EQ(e.getFunctionText(), tracedIn);
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(raisedIn, "unknown coordSys type") + traced(tracedIn));
        out.clear();
        expectErr([&] { os << cs; });
        EXPECT_EQ(os.str(), "");
        EXPECT_EQ(withoutLineNumbers(out.lines()),
                  raised(raisedIn, "unknown coordSys type") + traced(tracedIn) +
                      traced("nastran::opfManip& dravik::nastran::operator<<(ostream &os,"
                             "const coordSys &in)"));
    }

    // A definition too short for its kind fails in its accessor.
    const nastranCs shortCs = withWords(21, 1, {1, 0, 0, 0});
    std::ostringstream os;
    opfManip opf(os);
    CoutCapture out;
    expectErr([&] { opf << shortCs; });
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(withoutLineNumbers(out.lines()),
              raised("coordSys::getRid(void)", "not enough words") + traced("coordSys::getRid") +
                  traced(tracedIn));
}
