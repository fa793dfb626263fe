#ifndef PELOMARIX_TESTS_CLA_DATABASE_DATABASE_SUPPORT_HPP
#define PELOMARIX_TESTS_CLA_DATABASE_DATABASE_SUPPORT_HPP

// Helpers shared by the tests of the laminate database.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/algebra/matrixN.hpp"
#include "COMMON/algebra/vectorN.hpp"
#include "CLA/checks.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::cla::dataBase;
using dravik::cla::idfier;
using dravik::cla::laminate;
using dravik::cla::load;
using dravik::cla::material;
using dravik::cla::units;
using lines = std::vector<std::string>;
using unitMap = std::map<std::string, std::string>;

const unsigned int defaultWord = 0x01111124;

// The protected fields of a laminate as member pointers, usable on any
// laminate.
struct lamMembers : laminate {
    static constexpr bool laminate::*calculatedOf = &lamMembers::propertiesCalculated;
    static constexpr float laminate::*thicknessOf = &lamMembers::thickness;
    static constexpr dravik::algebra::matrixN laminate::*ABBDOf = &lamMembers::ABBD;
    static constexpr bool laminate::*TdefinedOf = &lamMembers::Tdefined;
    static constexpr bool laminate::*MdefinedOf = &lamMembers::Mdefined;
    static constexpr unsigned int units::*unitWordOf = &lamMembers::unitWord;
};

// Reads and writes the fields that the entities keep to themselves.
struct lamProbe {
    using m = lamMembers;
    static bool calculated(const laminate& l) { return l.*m::calculatedOf; }
    static float thickness(const laminate& l) { return l.*m::thicknessOf; }
    static float A11(const laminate& l) {
        const dravik::algebra::matrixN& M = l.*m::ABBDOf;
        return M.getSize() == 6 ? M.component(0, 0) : -1.0f;
    }
    static bool& Tdefined(laminate& l) { return l.*m::TdefinedOf; }
    static bool& Mdefined(laminate& l) { return l.*m::MdefinedOf; }
    static unsigned int word(const units& u) { return u.*m::unitWordOf; }
};

inline unsigned int wordOf(const units& u) { return lamProbe::word(u); }

inline units unitsOf(const unitMap& names) {
    units u;
    u.setUnits(names);
    return u;
}

// An isotropic material of modulus E and Poisson ratio 0.25.
inline material isoMaterial(const idfier& id, float E) {
    material m;
    m.setType("isotropic");
    m.setId(id);
    m.fillModuli({{"E", E}, {"nu", 0.25f}});
    return m;
}

// A laminate of one ply per material identifier, each of thickness t.
inline laminate plies(const idfier& id, const std::vector<idfier>& mats, float t = 0.5f) {
    laminate l;
    l.setId(id);
    for (const idfier& m : mats) l.addPly(m, t, 0.0f, 0.0f);
    return l;
}

// A load of membrane force Nxx.
inline load tension(const idfier& id, float Nxx) {
    load l;
    l.setId(id);
    dravik::algebra::vectorN v(3);
    v.component(0) = Nxx;
    l.setMembrane(v, 1, 1, 1);
    return l;
}

// A stiffness of one isotropic ply of modulus E (nu 0.25) and thickness t.
inline float isoA11(float E, float t) { return E / (1.0f - 0.0625f) * t; }

template <class Map>
std::vector<idfier> keysOf(const Map& m) {
    std::vector<idfier> out;
    for (const auto& entry : m) out.push_back(entry.first);
    return out;
}

// A file below the test temporary directory, removed with the object. The
// name is prefixed with the running test's, so that tests run side by side
// do not share files.
class tempFile {
public:
    explicit tempFile(const std::string& name) : path(::testing::TempDir() + prefix() + name) {
        std::remove(path.c_str());
    }
    ~tempFile() { std::remove(path.c_str()); }
    tempFile(const tempFile&) = delete;
    tempFile& operator=(const tempFile&) = delete;

    void write(const std::string& text) const {
        std::ofstream os(path.c_str(), std::ios::binary);
        os << text;
    }
    std::string read() const {
        std::ifstream is(path.c_str(), std::ios::binary);
        std::ostringstream os;
        os << is.rdbuf();
        return os.str();
    }
    bool exists() const { return std::ifstream(path.c_str()).good(); }

    const std::string path;

private:
    static std::string prefix() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info == nullptr ? std::string()
                               : std::string(info->test_suite_name()) + "_" + info->name() + "_";
    }
};

inline std::string joined(const lines& in, const std::string& end = "\n") {
    std::string out;
    for (const std::string& l : in) out += l + end;
    return out;
}

inline lines neutralLines(const dataBase& db) {
    lines out;
    db.getNeutralLines(out);
    return out;
}

// The lines of a failed check and of a trace in CLA/dataBase/dataBase.cpp.
inline lines raised(const std::string& func, const std::string& msg) {
    return raisedLines("CLA/dataBase/dataBase:N", func, msg);
}

inline lines traced(const std::string& func) {
    return tracedLines("CLA/dataBase/dataBase:N", func);
}

// The last n lines of what was printed, source lines masked.
inline lines lastLines(const CoutCapture& out, std::size_t n) {
    const lines all = withoutLineNumbers(out.lines());
    return all.size() <= n ? all : lines(all.end() - static_cast<std::ptrdiff_t>(n), all.end());
}

} // namespace testing_support

using namespace testing_support;

#endif
