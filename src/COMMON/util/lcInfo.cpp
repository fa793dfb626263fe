/*
 * Implements the construction, assignment, resetting, ordering and printing of a seven-field value
 * record. Bodies that copy text or write to a stream run inside a try whose handler comes from
 * DRAVIK_TRACE, labelled with the method's name. The comparison and the printed line both follow
 * the declaration order of the fields.
 */
#include "COMMON/util/lcInfo.hpp"

#include <ostream>

#include "COMMON/util/err.hpp"

namespace dravik {

// The try stands before the initialiser list so that its handler also covers the construction of
// the members. These starting values must stay equal to those in clear().
lcInfo::lcInfo() try : intId1(-1), intId2(-1), realId1(-1.0f), realId2(-1.0f) {
}
DRAVIK_TRACE("lcInfo::lcInfo")

lcInfo::lcInfo(const std::string& strId1_, const std::string& strId2_,
               const std::string& strId3_, int intId1_, int intId2_, float realId1_,
               float realId2_) try
    : strId1(strId1_), strId2(strId2_), strId3(strId3_), intId1(intId1_), intId2(intId2_),
      realId1(realId1_), realId2(realId2_) {
}
DRAVIK_TRACE("lcInfo::lcInfo")

lcInfo::lcInfo(const lcInfo& o) try
    : strId1(o.strId1), strId2(o.strId2), strId3(o.strId3), intId1(o.intId1),
      intId2(o.intId2), realId1(o.realId1), realId2(o.realId2) {
}
DRAVIK_TRACE("lcInfo::lcInfo")

lcInfo& lcInfo::operator=(const lcInfo& o) {
    try {
        // Field by field in declaration order: a failed text copy leaves the
        // later fields as they were.
        strId1 = o.strId1;
        strId2 = o.strId2;
        strId3 = o.strId3;
        // From here on nothing can throw; only the three text copies can stop the assignment
        // halfway.
        intId1 = o.intId1;
        intId2 = o.intId2;
        realId1 = o.realId1;
        realId2 = o.realId2;
        return *this;
    }
    DRAVIK_TRACE("lcInfo::operator=")
}

void lcInfo::clear() {
    try {
        strId1.clear();
        strId2.clear();
        strId3.clear();
        intId1 = -1;
        intId2 = -1;
        realId1 = -1.0f;
        realId2 = -1.0f;
    }
    DRAVIK_TRACE("lcInfo::clear")
}

void lcInfo::setStrId1(const std::string& s) {
    try {
        strId1 = s;
    }
    DRAVIK_TRACE("lcInfo::setStrId1")
}

void lcInfo::setStrId2(const std::string& s) {
    try {
        strId2 = s;
    }
    DRAVIK_TRACE("lcInfo::setStrId2")
}

void lcInfo::setStrId3(const std::string& s) {
    try {
        strId3 = s;
    }
    DRAVIK_TRACE("lcInfo::setStrId3")
}

bool lcInfo::operator<(const lcInfo& o) const {
    // std::string compares its bytes as unsigned values, the shorter of two
    // texts with a common prefix first.
    if (int c = strId1.compare(o.strId1)) return c < 0;
    if (int c = strId2.compare(o.strId2)) return c < 0;
    if (int c = strId3.compare(o.strId3)) return c < 0;
    // Integers are compared directly, not by subtraction, which could overflow. An unset -1
    // therefore sorts before 0.
    if (intId1 != o.intId1) return intId1 < o.intId1;
    if (intId2 != o.intId2) return intId2 < o.intId2;
    // "Not equal" includes a NaN on either side, which then answers false.
    if (!(realId1 == o.realId1)) return realId1 < o.realId1;
    if (!(realId2 == o.realId2)) return realId2 < o.realId2;
    // Records equal in all fields answer false in both directions, so an ordered container treats
    // them as one key.
    return false;
}

void lcInfo::write(std::ostream& os) const {
    try {
        // With the default precision of six digits, a real of 0.1f prints as 0.1 although widening
        // gives about 0.100000001.
        os << "   lcInfo(" << strId1 << "," << strId2 << "," << strId3 << "," << intId1 << ","
           << intId2 << "," << static_cast<double>(realId1) << ","
           << static_cast<double>(realId2) << ")" << std::endl;
    }
    DRAVIK_TRACE("lcInfo::write")
}

} // namespace dravik
