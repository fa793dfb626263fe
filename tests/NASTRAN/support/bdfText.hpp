#ifndef PELOMARIX_TESTS_NASTRAN_SUPPORT_BDFTEXT_HPP
#define PELOMARIX_TESTS_NASTRAN_SUPPORT_BDFTEXT_HPP

// The cards of the kinds of a model that writeBdfLines gives, as one text
// of lines, in small or in wide fields.

#include <list>
#include <string>

#include "NASTRAN/dataBase/dataBase.hpp"
#include "NASTRAN/util/pfManip.hpp"

namespace testing_support {

inline std::string bdfLinesText(const dravik::nastran::dataBase& db, const std::string& kinds,
                                bool wide) {
    dravik::nastran::opfManip opf;
    opf.setWideOutput(wide);
    std::list<std::string> lines;
    db.writeBdfLines(opf, kinds, lines);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

} // namespace testing_support

#endif
