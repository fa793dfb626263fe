#ifndef PELOMARIX_BENCH_CLASAMPLE_HPP
#define PELOMARIX_BENCH_CLASAMPLE_HPP

// The orthotropic ply material of the laminate benchmarks (identifier 1):
// carbon-epoxy moduli and thermal expansion in N, mm.

#include "CLA/material/material.hpp"

namespace claSample {

inline dravik::cla::material carbonEpoxy() {
    dravik::cla::material m;
    m.setType("orthotropic");
    m.setId(dravik::cla::idfier(1));
    m.fillModuli({{"E1", 140000}, {"E2", 9000}, {"E3", 9000}, {"G12", 4600}, {"G23", 3100},
                  {"G31", 4600}, {"nu12", 0.3f}, {"nu23", 0.45f}, {"nu31", 0.02f}});
    m.fillCTEs({{"alfa1", -1e-6f}, {"alfa2", 3e-5f}});
    return m;
}

} // namespace claSample

#endif
