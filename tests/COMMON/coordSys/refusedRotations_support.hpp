#ifndef PELOMARIX_TESTS_COMMON_COORDSYS_REFUSEDROTATIONS_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_COORDSYS_REFUSEDROTATIONS_SUPPORT_HPP

// The rotations that no system can make, through every entry: an angle or a
// direction that is no finite number, and the message each prints; and
// everything a record holds, to tell that a refusal left it as it was.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"

namespace testing_support {

// The protected data of a system of any class, read from outside.
struct recordProbe : dravik::common::coordSys {
    static std::vector<std::int32_t> wordsOf(const dravik::common::coordSys& cs) {
        const std::int32_t* w = cs.*(&recordProbe::words);
        return std::vector<std::int32_t>(w, w + cs.getNbrWords());
    }
    static std::vector<float> cached(const dravik::common::coordSys& cs) {
        std::vector<float> c;
        for (const dravik::algebra::vector3* v :
             {&(cs.*(&recordProbe::O)), &(cs.*(&recordProbe::V1)), &(cs.*(&recordProbe::V2)),
              &(cs.*(&recordProbe::V3))})
            c.insert(c.end(), {(*v)(0), (*v)(1), (*v)(2)});
        return c;
    }
};

// The kind, id, words and cached resolution of a system of any class.
struct snapshot {
    int type, id;
    bool wrt0;
    std::vector<std::int32_t> words;
    std::vector<float> axes;
    explicit snapshot(const dravik::common::coordSys& cs)
        : type(cs.getType()), id(cs.getId()), wrt0(cs.getWrt0defined()),
          words(recordProbe::wordsOf(cs)), axes(recordProbe::cached(cs)) {}
    bool operator==(const snapshot& o) const {
        return type == o.type && id == o.id && wrt0 == o.wrt0 && words == o.words && axes == o.axes;
    }
};

struct refusedRotation {
    std::string name, message;
    std::function<void(dravik::common::coordSys&, const dravik::common::dataBase&)> rotate;
};

inline std::vector<refusedRotation> refusedRotations() {
    using dravik::algebra::vector3;
    using dravik::common::coordSys;
    using dravik::common::dataBase;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto dir = [](float x, float y, float z) {
        vector3 v;
        v.fillComponents(x, y, z);
        return v;
    };
    const std::string angle = "invalid rotation angle", vector = "invalid rotation vector";
    return {
        {"Oz NaN", angle, [=](coordSys& cs, const dataBase& db) { cs.rotateAroundLocOz(db, nan); }},
        {"Ox +inf", angle, [=](coordSys& cs, const dataBase& db) { cs.rotateAroundLocOx(db, inf); }},
        {"Oy -inf", angle, [=](coordSys& cs, const dataBase& db) { cs.rotateAroundLocOy(db, -inf); }},
        {"O2 NaN", angle, [=](coordSys& cs, const dataBase& db) { cs.rotateAroundLocOi(db, 2, nan); }},
        {"Ov NaN angle", angle,
         [=](coordSys& cs, const dataBase& db) { cs.rotateAroundOrigOv(db, dir(0, 0, 1), nan); }},
        {"Ov (NaN, 0, 1)", vector,
         [=](coordSys& cs, const dataBase& db) { cs.rotateAroundOrigOv(db, dir(nan, 0, 1), 0.5f); }},
        {"Ov (inf, 0, 0)", vector,
         [=](coordSys& cs, const dataBase& db) { cs.rotateAroundOrigOv(db, dir(inf, 0, 0), 0.5f); }},
        {"Ov (1, -inf, 1)", vector,
         [=](coordSys& cs, const dataBase& db) { cs.rotateAroundOrigOv(db, dir(1, -inf, 1), 0.5f); }},
    };
}

} // namespace testing_support

#endif
