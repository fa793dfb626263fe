#ifndef PELOMARIX_TESTS_COMMON_COORDSYS_NEARAXIS_SUPPORT_HPP
#define PELOMARIX_TESTS_COMMON_COORDSYS_NEARAXIS_SUPPORT_HPP

// Points near the third axis of a cylindrical system and near the poles of a
// spherical one, both at the basic origin with the basic axes, and their
// coordinates in those systems as a computation in double precision gives
// them (r = hypot(x, y), theta = atan2(y, x); R = |p|, polar angle
// atan2(hypot(x, y), z), phi = atan2(y, x); degrees). Single precision that
// takes the radius as sqrt(|p|^2 - z^2) gives 1.41421 for 1.47648 at the
// first point, 0.39528 for 0.38601 at the second, r 0 and theta 180 at the
// third, and a polar angle of 0.03426 degrees for 0.02821 at the first.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"

namespace testing_support {

struct nearAxisPoint {
    float basic[3];
    double cylindrical[3];
    double spherical[3];
};

inline const nearAxisPoint (&nearAxisPoints())[3] {
    static const nearAxisPoint points[3] = {
        {{1.3f, 0.7f, 2999.3f},
         {1.47648230602334, 28.300755766006375, 2999.3},
         {2999.3003634181086, 0.02820531384900903, 28.300755766006375}},
        {{0.37f, 0.11f, 512.3f},
         {0.38600518131237566, 16.557071375636653, 512.3},
         {512.3001454225832, 0.043170922455650795, 16.557071375636653}},
        {{0.001f, 0.0f, -22.0f}, {0.001, 0.0, -22.0}, {22.000000022727274, 179.99739564638756, 0.0}},
    };
    return points;
}

// Each coordinate within a few units of single precision of the value given.
inline void expectCoords(const dravik::algebra::vector3& v, const double (&expected)[3]) {
    for (int k = 0; k < 3; ++k) {
        const double tol = 4e-7 * std::max(std::fabs(expected[k]), 1e-3);
        EXPECT_NEAR(v(k), expected[k], tol) << "coordinate " << k;
    }
}

// Every point through a cylindrical and a spherical system of either kind,
// both at the basic origin with the basic axes.
inline void expectNearAxisConversions(const dravik::common::coordSys& cyl,
                                      const dravik::common::coordSys& sph) {
    for (const nearAxisPoint& p : nearAxisPoints()) {
        SCOPED_TRACE(testing::Message() << p.basic[0] << " " << p.basic[1] << " " << p.basic[2]);
        dravik::algebra::vector3 in, out;
        in.fillComponents(p.basic[0], p.basic[1], p.basic[2]);
        cyl.changeCoords02B(in, out);
        expectCoords(out, p.cylindrical);
        sph.changeCoords02B(in, out);
        expectCoords(out, p.spherical);
    }
}

} // namespace testing_support

#endif
