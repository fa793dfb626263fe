#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "CLA/material/material.hpp"
#include "CLA/util/idfier.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/material/material.hpp"

namespace dravik {
namespace samcef {

namespace {

// The numeric keywords of a ".MAT" definition, each with its list of values
// ("YT" and "K" share the moduli list).
enum list { MODULI, G, NT, A, XT, XC, RST, DT, DC, DST, UVW, COND, M, CP, DIFF, NBR_LISTS };

const std::map<std::string, int> lists = {
    {"YT", MODULI}, {"K", MODULI}, {"G", G},   {"NT", NT},     {"A", A},       {"XT", XT},
    {"XC", XC},     {"RST", RST},  {"DT", DT}, {"DC", DC},     {"DST", DST},   {"UVW", UVW},
    {"COND", COND}, {"M", M},      {"CP", CP}, {"DIFF", DIFF}};

int listOf(const std::string& keyword) {
    const auto it = lists.find(keyword);
    return it == lists.end() ? -1 : it->second;
}

// The interaction coefficient of directions i and j. With a strength of
// either direction zero or absent the formula divides by zero: the pair is
// then taken as without interaction rather than storing an infinite or NaN
// allowable that would poison every failure criterion.
float interaction(float ti, float ci, float tj, float cj, float b) {
    if (b != 0.0f) {
        if (ci == 0.0f || ti == 0.0f || cj == 0.0f || tj == 0.0f) return 0.0f;
        return static_cast<float>(0.5 * (1.0 / (static_cast<double>(ci) * ti) + 1.0 / (static_cast<double>(cj) * tj) -
                                         1.0 / (static_cast<double>(b) * b)));
    }
    const double p = static_cast<double>(ci) * ti * cj * tj;
    return p > 0.0 ? static_cast<float>(-0.5 / std::sqrt(p)) : 0.0f;
}

// The keys of a conductivity or diffusivity list of 1, 3 or 6 values, and
// the laminate type that the count gives, set on claMat; false for another
// count.
bool fillTransport(const std::vector<float>& vals, const char* prefix, cla::material& claMat,
                   std::map<std::string, float>& keys) {
    static const char* const suffixes[6] = {"1", "2", "3", "12", "31", "23"};
    const std::string p(prefix);
    switch (vals.size()) {
    case 1:
        keys[p] = vals[0];
        claMat.setType(1);
        return true;
    case 3:
    case 6:
        for (std::size_t i = 0; i < vals.size(); ++i) keys[p + suffixes[i]] = vals[i];
        claMat.setType(vals.size() == 3 ? 2 : 3);
        return true;
    default:
        return false;
    }
}

// What a ".MAT" definition gives: its name, its behaviour and the values of
// each numeric keyword, in the order given.
struct definition {
    std::string name;
    std::string behaviour = "Elastic";
    std::vector<float> lists[NBR_LISTS];
};

definition readDefinition(const std::vector<scanDat::value>& values) {
    definition d;
    std::string keyword;
    int current = -1;
    for (const scanDat::value& t : values) {
        if (t.isIdent()) {
            keyword = t.getText();
            current = listOf(keyword);
        } else if (keyword == "NOM") {
            d.name = static_cast<const char*>(t);
        } else if (keyword == "BEHA") {
            d.behaviour = static_cast<const char*>(t);
        } else if (current >= 0) {
            d.lists[current].push_back(static_cast<float>(t));
        }
    }
    return d;
}

// The laminate type that the count of moduli gives (1 isotropic, 2
// orthotropic, 3 anisotropic), set on claMat, and the keys of the moduli;
// 0 for counts that make no material.
int elasticModuli(const definition& d, cla::material& claMat, std::map<std::string, float>& keys) {
    const std::vector<float>& mod = d.lists[MODULI];
    const std::vector<float>& g = d.lists[G];
    const std::vector<float>& nt = d.lists[NT];
    if (mod.size() == 1) {
        claMat.setType(1);
        if (g.size() > 1 || nt.size() > 1) return 0;
        keys["E"] = mod[0];
        if (g.size() == 1) keys["G"] = g[0];
        if (nt.size() == 1) keys["nu"] = nt[0];
        return 1;
    }
    if (mod.size() == 3) {
        claMat.setType(2);
        if ((g.size() != 0 && g.size() != 3) || (nt.size() != 0 && nt.size() != 3)) return 0;
        keys["E1"] = mod[0];
        keys["E2"] = mod[1];
        keys["E3"] = mod[2];
        if (g.size() == 3) {
            keys["G12"] = g[0];
            keys["G23"] = g[1];
            keys["G31"] = g[2];
        }
        if (nt.size() == 3) {
            keys["nu12"] = nt[0];
            keys["nu23"] = nt[1];
            keys["nu31"] = mod[2] * nt[2] / mod[0];
        }
        return 2;
    }
    if (mod.size() == 21) {
        static const char* const stiffness[21] = {
            "C1111", "C2211", "C2222", "C3311", "C3322", "C3333", "C1211", "C1222", "C1233", "C1212", "C2311",
            "C2322", "C2333", "C2312", "C2323", "C3111", "C3122", "C3133", "C3112", "C3123", "C3131"};
        claMat.setType(3);
        for (int i = 0; i < 21; ++i) keys[stiffness[i]] = mod[i];
        return 3;
    }
    return 0;
}

// The expansion coefficients, one for an isotropic material, three for the
// others; false for another count.
bool fillExpansion(const definition& d, int type, cla::material& claMat) {
    const std::vector<float>& a = d.lists[A];
    if (type == 1 ? a.size() > 1 : (a.size() != 0 && a.size() != 3)) return false;
    std::map<std::string, float> keys;
    if (a.size() == 1) {
        keys["alfa"] = a[0];
    } else if (a.size() == 3) {
        keys["alfa1"] = a[0];
        keys["alfa2"] = a[1];
        keys["alfa3"] = a[2];
    }
    if (!a.empty()) claMat.fillCTEs(keys);
    return true;
}

// The density, at most one value.
bool fillDensity(const definition& d, cla::material& claMat) {
    const std::vector<float>& m = d.lists[M];
    if (m.size() > 1) return false;
    if (m.size() == 1) claMat.fillThermalData({{"rho", m[0]}});
    return true;
}

// The strengths and strains allowed, three values to a keyword, and the
// interaction coefficients of the directions.
bool fillAllowables(const definition& d, cla::material& claMat) {
    struct allowable {
        int list;
        const char* keys[3];
    };
    static const allowable allowables[6] = {{XT, {"s1t", "s2t", "s3t"}}, {XC, {"s1c", "s2c", "s3c"}},
                                            {RST, {"s12", "s23", "s31"}}, {DT, {"e1t", "e2t", nullptr}},
                                            {DC, {"e1c", "e2c", nullptr}}, {DST, {"g12", "g23", "g31"}}};
    float s1t = 0, s2t = 0, s3t = 0, s1c = 0, s2c = 0, s3c = 0;
    std::map<std::string, float> keys;
    for (const allowable& al : allowables) {
        const std::vector<float>& v = d.lists[al.list];
        if (v.empty()) continue;
        if (v.size() != 3) return false;
        for (int i = 0; i < 3; ++i)
            if (al.keys[i] != nullptr) keys[al.keys[i]] = v[i];
        if (al.list == XT) {
            s1t = v[0];
            s2t = v[1];
            s3t = v[2];
        } else if (al.list == XC) {
            s1c = v[0];
            s2c = v[1];
            s3c = v[2];
        }
    }
    const std::vector<float>& uvw = d.lists[UVW];
    const float b12 = uvw.size() > 0 ? uvw[0] : 0.0f;
    const float b23 = uvw.size() > 1 ? uvw[1] : 0.0f;
    const float b31 = uvw.size() > 2 ? uvw[2] : 0.0f;
    keys["F12"] = interaction(s1t, s1c, s2t, s2c, b12);
    keys["F23"] = interaction(s2t, s2c, s3t, s3c, b23);
    keys["F31"] = interaction(s3t, s3c, s1t, s1c, b31);
    claMat.insertAllowables(keys);
    return true;
}

// A "Thermal" material: its conductivities, density and heat capacity.
bool fillThermal(const definition& d, cla::material& claMat) {
    std::map<std::string, float> keys;
    if (!fillTransport(d.lists[COND], "lambdaT", claMat, keys)) return false;
    if (d.lists[M].size() > 1 || d.lists[CP].size() > 1) return false;
    if (d.lists[M].size() == 1) keys["rho"] = d.lists[M][0];
    if (d.lists[CP].size() == 1) keys["Cp"] = d.lists[CP][0];
    claMat.fillThermalData(keys);
    return true;
}

// A "Hydrique" material: its diffusivities.
bool fillMoisture(const definition& d, cla::material& claMat) {
    std::map<std::string, float> keys;
    if (!fillTransport(d.lists[DIFF], "lambdaH", claMat, keys)) return false;
    claMat.fillMoistureData(keys);
    return true;
}

} // namespace

bool material::fillClaMaterial(cla::material& claMat) const {
    try {
        claMat.initialize();
        const definition d = readDefinition(values);
        cla::idfier claId;
        claId.setData(id, d.name);
        claMat.setId(claId);
        if (d.behaviour == "Elastic") {
            std::map<std::string, float> moduli;
            const int type = elasticModuli(d, claMat, moduli);
            if (type == 0) return false;
            // Moduli without a laminate material leave the material out,
            // with its line, and the export goes on.
            if (!fillClaModuli(claMat, moduli,
                               "material with ID = " + std::to_string(id) +
                                   (d.name.empty() ? std::string() : " (" + d.name + ")")))
                return false;
            return fillExpansion(d, type, claMat) && fillDensity(d, claMat) && fillAllowables(d, claMat);
        }
        if (d.behaviour == "Thermal") return fillThermal(d, claMat);
        if (d.behaviour == "Hydrique") return fillMoisture(d, claMat);
        // The material goes without data: its behaviour is none that is
        // read ('ELASTIC' is not 'Elastic').
        dravik::out() << "WARNING: material " << id << " has the behaviour '" << d.behaviour
                      << "', none of 'Elastic', 'Thermal' and 'Hydrique': none of its data is exported."
                      << std::endl;
        return true;
    } catch (...) {
        dravik::out() << "Fail to fill a CLA material :" << std::endl;
        write(dravik::out());
        DRAVIK_RAISE("material::fillClaMaterial", "");
    }
}

} // namespace samcef
} // namespace dravik
