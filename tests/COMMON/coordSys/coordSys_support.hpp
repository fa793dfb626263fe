#ifndef PELOMARIX_TESTS_COMMON_COORDSYS_COORDSYS_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_COORDSYS_COORDSYS_SUPPORT_HPP

// Helpers shared by the tests of the coordinate systems: a small model
// database holding systems by id, and builders and checks of systems.

#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/dataBase/dataBase_core_support.hpp"
#include "COMMON/util/err.hpp"
#include "support/capture.hpp"

namespace testing_support {

using dravik::algebra::matrix3;
using dravik::algebra::vector3;
using dravik::common::coordSys;

// A model database that holds only coordinate systems, by id, and answers
// the lookup as the solver databases do.
class testDb : public testing_support::core::coreDb {
public:
    int getNbrCoordSys() const override { return static_cast<int>(systems.size()); }
    const coordSys* getCoordSys(int id) const override {
        const auto it = systems.find(id);
        if (it == systems.end()) {
            std::cout << "id of the searched coordinate system is " << id << "." << std::endl;
            dravik::err::flushStdStreams();
            DRAVIK_RAISE("dataBase::getCoordSys", "coordSys not found !");
        }
        return it->second.get();
    }
    // Stores a copy, of the argument's own class, under its id and returns
    // the stored record.
    template <class System>
    System& add(const System& cs) {
        auto stored = std::make_unique<System>(cs);
        System& ref = *stored;
        systems[cs.getId()] = std::move(stored);
        return ref;
    }
    coordSys& at(int id) { return *systems.at(id); }

private:
    std::map<int, std::unique_ptr<coordSys>> systems;
};

inline vector3 vec(float x, float y, float z) {
    vector3 v;
    v.fillComponents(x, y, z);
    return v;
}

// An unresolved system of the given kind and id, defined in system rid by
// the points A, B and C.
inline coordSys defined(int type, int id, int rid, const vector3& A, const vector3& B,
                        const vector3& C) {
    coordSys cs;
    cs.setToZero();
    cs.setType(type);
    cs.setId(id);
    cs.setRid(rid);
    cs.setPoint(0, A);
    cs.setPoint(1, B);
    cs.setPoint(2, C);
    cs.setWrt0defined(false);
    return cs;
}

// A resolved system of the given kind with origin O and the axes built
// from the points O + e3 and O + e1.
inline coordSys resolved(int type, const vector3& O, const vector3& e1, const vector3& e3) {
    vector3 B, C;
    B.sum(O, e3);
    C.sum(O, e1);
    coordSys cs = defined(type, 1, 0, O, B, C);
    testDb db;
    cs.buildWrt0(db, false);
    return cs;
}

struct definition {
    vector3 O, V1, V2, V3;
};

inline definition definitionOf(const coordSys& cs) {
    definition d;
    cs.getDefinitionWrt0(d.O, d.V1, d.V2, d.V3);
    return d;
}

inline std::vector<float> comps(const vector3& v) { return {v(0), v(1), v(2)}; }

inline void expectVec(const vector3& v, float x, float y, float z) {
    EXPECT_EQ(comps(v), (std::vector<float>{x, y, z}));
}

inline void expectNear(const vector3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v(0), x, tol);
    EXPECT_NEAR(v(1), y, tol);
    EXPECT_NEAR(v(2), z, tol);
}

inline void expectNear(const matrix3& M, std::initializer_list<float> rowsFirst,
                       float tol = 1e-6f) {
    int k = 0;
    for (float f : rowsFirst) {
        EXPECT_NEAR(M(k / 3, k % 3), f, tol) << "element " << k / 3 << "," << k % 3;
        ++k;
    }
}

inline matrix3 mat(std::initializer_list<float> rowsFirst) {
    matrix3 M;
    int k = 0;
    for (float f : rowsFirst) {
        M(k / 3, k % 3) = f;
        ++k;
    }
    return M;
}

// The protected data of a record, read and written from outside.
struct wordsProbe : coordSys {
    static std::vector<std::int32_t> of(const coordSys& cs) {
        const std::int32_t* w = cs.*(&wordsProbe::words);
        return std::vector<std::int32_t>(w, w + cs.getNbrWords());
    }
    // The cached origin and axes, whatever the flag says.
    static definition cachedOf(const coordSys& cs) {
        definition d;
        d.O = cs.*(&wordsProbe::O);
        d.V1 = cs.*(&wordsProbe::V1);
        d.V2 = cs.*(&wordsProbe::V2);
        d.V3 = cs.*(&wordsProbe::V3);
        return d;
    }
    // Writes the first values.size() words, which the record must hold.
    static void set(coordSys& cs, const std::vector<std::int32_t>& values) {
        std::int32_t* w = cs.*(&wordsProbe::words);
        for (size_t k = 0; k < values.size(); ++k) w[k] = values[k];
    }
};

inline std::int32_t floatBits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Lines printed by a failed check or a trace in the coordinate system source.
inline std::vector<std::string> raised(const std::string& function, const std::string& message) {
    return raisedLines("COMMON/coordSys/coordSys:N", function, message);
}

inline std::vector<std::string> traced(const std::string& function) {
    return tracedLines("COMMON/coordSys/coordSys:N", function);
}

} // namespace testing_support

// The tests of this directory use these names unqualified.
using dravik::err;
using dravik::algebra::matrix3;
using dravik::algebra::vector3;
using dravik::common::coordSys;
using Lines = std::vector<std::string>;
using testing_support::CoutCapture;
using testing_support::expectErr;
using testing_support::withoutLineNumbers;
using testing_support::testDb;
using testing_support::vec;
using testing_support::defined;
using testing_support::resolved;
using testing_support::definitionOf;
using testing_support::comps;
using testing_support::expectVec;
using testing_support::expectNear;
using testing_support::mat;
using testing_support::wordsProbe;
using testing_support::floatBits;
using testing_support::raised;
using testing_support::traced;
using testing_support::operator+;

#endif
