#ifndef PELOMARIX_TESTS_NASTRAN_ELEMENT_ELEMENT_SUPPORT_HPP
#define PELOMARIX_TESTS_NASTRAN_ELEMENT_ELEMENT_SUPPORT_HPP

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/element/element.hpp"
#include "NASTRAN/scanBdf/card.hpp"
#include "NASTRAN/support/cardFields.hpp"
#include "NASTRAN/util/pfManip.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::nastran::dataBase;
using dravik::nastran::element;
using dravik::nastran::opfManip;
using dravik::nastran::scanBdf;

// The three code words of the GEOM2 record of an element kind, as the
// solver writes them; {0, type, 0}, the codes of no record, for a code of
// no element kind.
inline std::vector<int> op2RecordCodes(int type) {
    static const std::map<int, std::pair<int, int>> codes = {
        {2, {201, 69}},     {3, {301, 70}},     {4, {401, 71}},     {5, {501, 72}},
        {106, {10608, 404}}, {6, {601, 73}},    {7, {701, 74}},     {8, {801, 75}},
        {9, {901, 76}},     {10, {1001, 65}},   {11, {1101, 66}},   {12, {1201, 67}},
        {13, {1301, 68}},   {14, {1401, 63}},   {15, {1501, 64}},   {16, {1601, 47}},
        {19, {1908, 104}},  {24, {2408, 180}},  {26, {2608, 60}},   {30, {3001, 48}},
        {31, {3101, 61}},   {37, {3701, 49}},   {39, {3901, 50}},   {41, {4108, 280}},
        {46, {4601, 298}},  {47, {4701, 326}},  {48, {4801, 327}},  {49, {5551, 105}},
        {51, {2958, 177}},  {52, {5201, 11}},   {54, {5408, 261}},  {55, {5508, 217}},
        {56, {5608, 218}},  {59, {5959, 282}},  {73, {7308, 253}},  {80, {8009, 367}},
        {91, {9108, 507}},  {92, {9200, 385}},  {93, {9301, 607}},  {98, {9801, 506}},
    };
    const auto c = codes.find(type);
    return c == codes.end() ? std::vector<int>{0, type, 0}
                            : std::vector<int>{c->second.first, type, c->second.second};
}

// An element of a kind with the given words, through the OP2 reader (which
// copies the words as they are, but for the computed flags).
inline element op2Element(int type, const std::vector<int>& entry) {
    dataBase db;
    std::vector<int> rec = op2RecordCodes(type);
    rec.insert(rec.end(), entry.begin(), entry.end());
    element::scanOp2Record(db, "GEOM2", static_cast<int>(rec.size()), rec, -1);
    return db.getElements().at(entry[0]);
}

// A CONM1 entry (code 14, a kind without a name): EID, G, CID 0 and the 21
// mass words 0.
inline std::vector<int> conm1Entry(int eid, int g) {
    std::vector<int> e(24, 0);
    e[0] = eid;
    e[1] = g;
    return e;
}

inline element bulkElement(const std::string& name, const std::vector<std::string>& texts) {
    dataBase db;
    element::scanBdfCard(db, cardOf(name, texts));
    return db.getElements().begin()->second;
}

// The card of an element in small left-aligned fields, lines trimmed.
inline std::string cardText(const element& e) {
    std::ostringstream os;
    opfManip opf(os);
    opf << e;
    std::string s = os.str();
    std::string out, line;
    std::istringstream in(s);
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

// The element that a small-field card text gives back.
inline element readBack(const std::string& text) {
    std::istringstream lines(text);
    std::string line, name;
    std::vector<std::string> fields;
    while (std::getline(lines, line)) {
        line.resize(72, ' ');
        if (name.empty()) name = line.substr(0, line.find(' '));
        for (int k = 0; k < 8; ++k) fields.push_back(line.substr(8 + 8 * k, 8));
    }
    return bulkElement(name, fields);
}

inline bool printed(const std::vector<std::string>& lines, const std::string& message) {
    return std::find(lines.begin(), lines.end(), "   " + message) != lines.end();
}

} // namespace testing_support

using testing_support::bits;
using testing_support::bulkElement;
using testing_support::conm1Entry;
using testing_support::cardOf;
using testing_support::cardText;
using testing_support::CoutCapture;
using testing_support::dataBase;
using testing_support::element;
using testing_support::expectErr;
using testing_support::op2Element;
using testing_support::printed;
using testing_support::readBack;
using testing_support::realOf;
using testing_support::wordsOf;

#endif
