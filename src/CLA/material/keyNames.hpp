#ifndef DRAVIK_CLA_MATERIAL_KEYNAMES_HPP
#define DRAVIK_CLA_MATERIAL_KEYNAMES_HPP

#include <cstddef>
#include <string>

namespace dravik {
namespace cla {
namespace materialKeys {

// The keys of the data maps of a material, by category and type, in the
// order in which they are listed. Orthotropic expansion coefficients and
// conductivities run 1 2 3 12 23 31, the order of the components they fill;
// "rho" and "Cp" complete the thermal data.
inline constexpr const char* isoModuli[3] = {"E", "G", "nu"};
inline constexpr const char* orthoModuli[9] = {"E1",  "E2",   "E3",   "G12", "G23",
                                               "G31", "nu12", "nu23", "nu31"};
inline constexpr const char* anisoModuli[36] = {
    "C1111", "C1122", "C1133", "C1123", "C1131", "C1112",  //
    "C2211", "C2222", "C2233", "C2223", "C2231", "C2212",  //
    "C3311", "C3322", "C3333", "C3323", "C3331", "C3312",  //
    "C2311", "C2322", "C2333", "C2323", "C2331", "C2312",  //
    "C1311", "C1322", "C1333", "C1323", "C1331", "C1312",  //
    "C1211", "C1222", "C1233", "C1223", "C1231", "C1212"};
// The upper triangle, the coefficients a material stores.
inline constexpr const char* anisoStoredModuli[21] = {
    "C1111", "C1122", "C1133", "C1123", "C1131", "C1112", "C2222",
    "C2233", "C2223", "C2231", "C2212", "C3333", "C3323", "C3331",
    "C3312", "C2323", "C2331", "C2312", "C3131", "C3112", "C1212"};
inline constexpr const char* isoCTEs[1] = {"alfa"};
inline constexpr const char* orthoCTEs[6] = {"alfa1",  "alfa2",  "alfa3",
                                             "alfa12", "alfa23", "alfa31"};
inline constexpr const char* isoCMEs[1] = {"beta"};
inline constexpr const char* orthoCMEs[6] = {"beta1",  "beta2",  "beta3",
                                             "beta12", "beta23", "beta31"};
inline constexpr const char* isoLambdaT[1] = {"lambdaT"};
inline constexpr const char* orthoLambdaT[6] = {"lambdaT1",  "lambdaT2",  "lambdaT3",
                                                "lambdaT12", "lambdaT23", "lambdaT31"};
inline constexpr const char* heatKeys[2] = {"rho", "Cp"};
inline constexpr const char* isoLambdaH[1] = {"lambdaH"};
inline constexpr const char* orthoLambdaH[6] = {"lambdaH1",  "lambdaH2",  "lambdaH3",
                                                "lambdaH12", "lambdaH23", "lambdaH31"};
// The moduli that a unit change scales as stresses, besides the anisotropic
// coefficients: the Young's and shear moduli.
inline constexpr const char* isoStressModuli[2] = {"E", "G"};
inline constexpr const char* orthoStressModuli[6] = {"E1", "E2", "E3", "G12", "G23", "G31"};

// A list of keys, whatever its length.
struct keyList {
    const char* const* keys;
    std::size_t count;
};

template <std::size_t N>
constexpr keyList listOf(const char* const (&keys)[N]) {
    return {keys, N};
}

inline bool isOneOf(const std::string& key, keyList list) {
    for (std::size_t i = 0; i < list.count; ++i)
        if (key == list.keys[i]) return true;
    return false;
}

} // namespace materialKeys
} // namespace cla
} // namespace dravik

#endif
