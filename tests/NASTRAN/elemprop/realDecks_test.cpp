// Property cards of real decks, against the words their solver stored.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/elemprop/elemprop_support.hpp"
#include "NASTRAN/support/deckCards.hpp"

using namespace testing_support;

namespace {

// The first callback tells by card name whether that kind is enabled, and the second hands a card
// to scanBdfCard, which stores its property in the map returned here.
elemprop::propertyMap readProperties(const std::string& deck) {
    elemprop::propertyMap props;
    readDeck(nastranFixture(deck), [](const std::string& n) { return elemprop::propType::isEnabled(n); },
             [&](const scanBdf::card& c) { elemprop::scanBdfCard(props, c); });
    return props;
}

} // namespace

TEST(NastranElempropDecks, LaminateWithCommentsInsideTheCard) {
    PELOMARIX_NEEDS_FIXTURE("other/v10112.bdf");
    const elemprop::propertyMap props = readProperties("other/v10112.bdf");
    const elemprop& p = props.at(101);
    // Eight header words come first, then five words for each of the three plies, with the
    // thickness third in each group. The thicknesses 1, 10 and 1 add up to 12, hence -6 in word 2.
    const int one = bits(1.f), ninety = bits(90.f);
    // Blank Z0: the reference plane at mid-thickness, as the solver stores it.
    EXPECT_EQ(wordsOf(p), (std::vector<int>{101, 3, bits(-6.f), 0, bits(1e10f), 1, 0, 0,
                                            -1, 1, one, 0, 1, -1, 1, bits(10.f), ninety, 1,
                                            -1, 1, one, 0, 1}));
}

TEST(NastranElempropDecks, BarsBeamsAndFreeFieldLaminates) {
    PELOMARIX_NEEDS_FIXTURE("sol_101_elements/static_solid_shell_bar.bdf");
    const elemprop::propertyMap props =
        readProperties("sol_101_elements/static_solid_shell_bar.bdf");
    // Reals are compared as bit patterns with no tolerance, so the number read from the card must
    // round to the same float as the literal.
    EXPECT_EQ(std::vector<int>(props.at(1).getWords(), props.at(1).getWords() + 6),
              (std::vector<int>{1, 1, bits(.25f), bits(.0052083f), bits(.0052083f),
                                bits(.0088021f)}));
    EXPECT_EQ(wordsOf(props.at(3)),
              (std::vector<int>{3, 1, bits(.1f), bits(.0088021f), bits(1.f), 0}));
    EXPECT_EQ(props.at(2).getWords()[6], textWords("SMEC", 1)[0]);
    const int* beam = props.at(5).getWords();
    EXPECT_EQ(realOf(beam[181]), .850116f);
    EXPECT_EQ(realOf(beam[182]), .850116f);
    EXPECT_EQ(realOf(props.at(6).getWords()[2]), -.5f);
    EXPECT_EQ(realOf(props.at(7).getWords()[2]), -.75f);
    EXPECT_EQ(props.at(7).getWords()[1], 5);
    // The header takes 8 words and the thickness is the third word of a ply, so the first is at
    // word 10. Four plies of five words further, word 30 is the thickness of the fifth and last
    // ply.
    EXPECT_EQ(realOf(props.at(7).getWords()[10 + 5 * 4]), .5f);
}

TEST(NastranElempropDecks, SectionsAndEndBDefaults) {
    PELOMARIX_NEEDS_FIXTURE("beam_modes/beam_modes.dat");
    elemprop::propertyMap props = readProperties("beam_modes/beam_modes.dat");
    // Six words shared by both expected entries: an id left 0 for each copy to set, the material
    // 2, then group and type in two text words each.
    const std::vector<int> rodHead = [] {
        std::vector<int> h = {0, 2};
        for (int w : textWords("MSCBML0", 2)) h.push_back(w);
        for (int w : textWords("ROD", 2)) h.push_back(w);
        return h;
    }();
    std::vector<int> pbarl = rodHead;
    pbarl[0] = 1;
    for (int w : {bits(1.f), 0, -1}) pbarl.push_back(w);
    EXPECT_EQ(wordsOf(props.at(1)), pbarl);
    // Unlike the PBARL entry, this one has two zero words between the type and the dimension 1.0,
    // which makes 11 words instead of 9.
    std::vector<int> pbeaml = rodHead;
    pbeaml[0] = 3;
    for (int w : {0, 0, bits(1.f), 0, -1}) pbeaml.push_back(w);
    EXPECT_EQ(wordsOf(props.at(3)), pbeaml);
    EXPECT_EQ(wordsOf(props.at(2)), (std::vector<int>{2, 2, bits(1.f), 0, 0, 0}));

    props = readProperties("other/randvar2.bdf");
    const int* w = props.at(200).getWords();
    // The end pointer is exclusive, so words 21 to 30 are compared.
    EXPECT_EQ(std::vector<int>(w + 21, w + 31),
              (std::vector<int>{bits(1.f), bits(1.f), bits(100.f), bits(1e4f), bits(1e4f), 0, 0,
                                0, bits(2.f), bits(1.f)}));
    EXPECT_EQ(realOf(w[181]), 1.f);
    EXPECT_EQ(realOf(w[182]), 1.f);
}
