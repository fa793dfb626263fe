/*
 * Prints a model's sizes as a heading and one line per family. The caller supplies the entity
 * counts, while abbreviations and groups are counted from the database itself, and only on
 * request.
 */
#include <ostream>

#include "COMMON/dataBase/dataBase.hpp"

namespace dravik {
namespace common {

namespace {

void writeSize(std::ostream& os, const char* family, std::size_t count) {
    os << "      " << family << ".size() = " << count << std::endl;
}

} // namespace

void dataBase::writeModelSizes(std::ostream& os, const modelCounts& counts,
                               bool withAbbreviationsAndGroups) const {
    os << "   MODEL :" << std::endl;
    writeSize(os, "coordinate_systems", counts.frames);
    writeSize(os, "elements", counts.elements);
    writeSize(os, "materials", counts.materials);
    writeSize(os, "rbes", counts.rbes);
    writeSize(os, "nodes", counts.nodes);
    // Tested before it is read: without a count the line is left out, whereas a count of 0 still
    // prints "properties.size() = 0".
    if (counts.properties) writeSize(os, "properties", *counts.properties);
    writeSize(os, "mpcs", counts.mpcs);
    if (!withAbbreviationsAndGroups) return;
    writeSize(os, "abbreviations", abbreviations.size());
    writeSize(os, "groups", groups.size());
}

} // namespace common
} // namespace dravik
