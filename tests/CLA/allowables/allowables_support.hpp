/*
 * Gives tests read and write access to the inner state of an allowables record, and builds small
 * inputs for them. The record keeps its values in member fields and in a name-to-value map; the
 * probe reaches the fields by name, so a test can loop over the names and compare both stores. The
 * using-declarations at the end put the helpers into the global namespace of every test that
 * includes this header.
 */
#ifndef PELOMARIX_TESTS_CLA_ALLOWABLES_ALLOWABLES_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_ALLOWABLES_ALLOWABLES_SUPPORT_HPP

// Helpers shared by the tests of the allowables.

#include <map>
#include <string>
#include <vector>

#include "CLA/allowables/allowables.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "support/capture.hpp"

namespace testing_support {

// An allowables record whose fields and unit word the tests can read and set.
class probe : public dravik::cla::allowables {
public:
    using allowables::allowables;
    using allowables::operator=;

    // Each name here needs an entry in the table of field(), since tests pass these names straight
    // to it.
    static const std::vector<std::string>& fieldNames() {
        static const std::vector<std::string> names = {
            "sc",  "st",  "ss",  "ec",  "et",  "gs",  "s1c", "s1t", "s2c", "s2t",
            "s3c", "s3t", "s12", "s23", "s31", "e1c", "e1t", "e2c", "e2t", "e3c",
            "e3t", "g12", "g23", "g31", "ilss", "F12", "F23", "F31"};
        return names;
    }

    // Returns a reference to the member itself, so a write through it changes the field but adds
    // no map entry. An unknown name throws std::out_of_range from at().
    float& field(const std::string& name) {
        static const std::map<std::string, float allowables::*> fields = {
            {"sc", &probe::sc},   {"st", &probe::st},   {"ss", &probe::ss},
            {"ec", &probe::ec},   {"et", &probe::et},   {"gs", &probe::gs},
            {"s1c", &probe::s1c}, {"s1t", &probe::s1t}, {"s2c", &probe::s2c},
            {"s2t", &probe::s2t}, {"s3c", &probe::s3c}, {"s3t", &probe::s3t},
            {"s12", &probe::s12}, {"s23", &probe::s23}, {"s31", &probe::s31},
            {"e1c", &probe::e1c}, {"e1t", &probe::e1t}, {"e2c", &probe::e2c},
            {"e2t", &probe::e2t}, {"e3c", &probe::e3c}, {"e3t", &probe::e3t},
            {"g12", &probe::g12}, {"g23", &probe::g23}, {"g31", &probe::g31},
            {"ilss", &probe::ilss}, {"F12", &probe::F12}, {"F23", &probe::F23},
            {"F31", &probe::F31}};
        return this->*fields.at(name);
    }

    unsigned int word() const { return unitWord; }
};

const unsigned int defaultWord = 0x01111124;

// The shear arguments come in the order 23, 31, 12, matching components 3 to 5: ply(1, 2, 3, 4, 5,
// 6) stores 4 as the 23 component.
inline dravik::algebra::vectorN ply(float c11, float c22, float c33, float c23, float c31,
                                    float c12) {
    dravik::algebra::vectorN v(6);
    float* c = v.getComponents();
    c[0] = c11;
    c[1] = c22;
    c[2] = c33;
    c[3] = c23;
    c[4] = c31;
    c[5] = c12;
    return v;
}

} // namespace testing_support

using testing_support::CoutCapture;
using testing_support::defaultWord;
using testing_support::expectErr;
using testing_support::operator+;
using testing_support::ply;
using testing_support::probe;
using testing_support::withoutLineNumbers;

#endif
