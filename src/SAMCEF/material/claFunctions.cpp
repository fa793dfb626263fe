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

// The keys of a conductivity or diffusivity list of 1, 3 or 6 values; the
// laminate type, or 0 for another count.
int fillTransport(const std::vector<float>& vals, const char* prefix, std::map<std::string, float>& keys) {
    static const char* const suffixes[6] = {"1", "2", "3", "12", "31", "23"};
    const std::string p(prefix);
    switch (vals.size()) {
    case 1:
        keys[p] = vals[0];
        return 1;
    case 3:
    case 6:
        for (std::size_t i = 0; i < vals.size(); ++i) keys[p + suffixes[i]] = vals[i];
        return vals.size() == 3 ? 2 : 3;
    default:
        return 0;
    }
}

} // namespace

bool material::fillClaMaterial(cla::material& claMat) const {
    try {
        claMat.initialize();
        std::string name, behaviour = "Elastic", keyword;
        std::vector<float> lists[NBR_LISTS];
        int current = -1;
        for (const scanDat::value& t : values) {
            if (t.isIdent()) {
                keyword = t.getText();
                current = listOf(keyword);
            } else if (keyword == "NOM") {
                name = static_cast<const char*>(t);
            } else if (keyword == "BEHA") {
                behaviour = static_cast<const char*>(t);
            } else if (current >= 0) {
                lists[current].push_back(static_cast<float>(t));
            }
        }
        cla::idfier claId;
        claId.setData(id, name);
        claMat.setId(claId);
        std::map<std::string, float> keys;
        if (behaviour == "Elastic") {
            const std::vector<float>& mod = lists[MODULI];
            const std::vector<float>& g = lists[G];
            const std::vector<float>& nt = lists[NT];
            int type = 0;
            keys.clear();
            if (mod.size() == 1) {
                type = 1;
                claMat.setType(type);
                if (g.size() > 1 || nt.size() > 1) return false;
                keys["E"] = mod[0];
                if (g.size() == 1) keys["G"] = g[0];
                if (nt.size() == 1) keys["nu"] = nt[0];
            } else if (mod.size() == 3) {
                type = 2;
                claMat.setType(type);
                if ((g.size() != 0 && g.size() != 3) || (nt.size() != 0 && nt.size() != 3)) return false;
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
            } else if (mod.size() == 21) {
                type = 3;
                static const char* const stiffness[21] = {
                    "C1111", "C2211", "C2222", "C3311", "C3322", "C3333", "C1211", "C1222", "C1233", "C1212", "C2311",
                    "C2322", "C2333", "C2312", "C2323", "C3111", "C3122", "C3133", "C3112", "C3123", "C3131"};
                claMat.setType(type);
                for (int i = 0; i < 21; ++i) keys[stiffness[i]] = mod[i];
            } else {
                return false;
            }
            // Moduli without a laminate material leave the material out,
            // with its line, and the export goes on.
            if (!fillClaModuli(claMat, keys,
                               "material with ID = " + std::to_string(id) +
                                   (name.empty() ? std::string() : " (" + name + ")")))
                return false;

            const std::vector<float>& a = lists[A];
            keys.clear();
            if (type == 1 ? a.size() > 1 : (a.size() != 0 && a.size() != 3)) return false;
            if (a.size() == 1) {
                keys["alfa"] = a[0];
            } else if (a.size() == 3) {
                keys["alfa1"] = a[0];
                keys["alfa2"] = a[1];
                keys["alfa3"] = a[2];
            }
            if (!a.empty()) claMat.fillCTEs(keys);

            if (lists[M].size() > 1) return false;
            if (lists[M].size() == 1) {
                keys["rho"] = lists[M][0];
                claMat.fillThermalData(keys);
            }

            float s1t = 0, s2t = 0, s3t = 0, s1c = 0, s2c = 0, s3c = 0;
            keys.clear();
            struct allowable {
                int list;
                const char* keys[3];
            };
            static const allowable allowables[6] = {{XT, {"s1t", "s2t", "s3t"}}, {XC, {"s1c", "s2c", "s3c"}},
                                                    {RST, {"s12", "s23", "s31"}}, {DT, {"e1t", "e2t", nullptr}},
                                                    {DC, {"e1c", "e2c", nullptr}}, {DST, {"g12", "g23", "g31"}}};
            for (const allowable& al : allowables) {
                const std::vector<float>& v = lists[al.list];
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
            const std::vector<float>& uvw = lists[UVW];
            const float b12 = uvw.size() > 0 ? uvw[0] : 0.0f;
            const float b23 = uvw.size() > 1 ? uvw[1] : 0.0f;
            const float b31 = uvw.size() > 2 ? uvw[2] : 0.0f;
            keys["F12"] = interaction(s1t, s1c, s2t, s2c, b12);
            keys["F23"] = interaction(s2t, s2c, s3t, s3c, b23);
            keys["F31"] = interaction(s3t, s3c, s1t, s1c, b31);
            claMat.insertAllowables(keys);
            return true;
        }
        if (behaviour == "Thermal") {
            const int type = fillTransport(lists[COND], "lambdaT", keys);
            if (type == 0) return false;
            claMat.setType(type);
            if (lists[M].size() > 1 || lists[CP].size() > 1) return false;
            if (lists[M].size() == 1) keys["rho"] = lists[M][0];
            if (lists[CP].size() == 1) keys["Cp"] = lists[CP][0];
            claMat.fillThermalData(keys);
            return true;
        }
        if (behaviour == "Hydrique") {
            const int type = fillTransport(lists[DIFF], "lambdaH", keys);
            if (type == 0) return false;
            claMat.setType(type);
            claMat.fillMoistureData(keys);
            return true;
        }
        // The material goes without data: its behaviour is none that is
        // read ('ELASTIC' is not 'Elastic').
        dravik::out() << "WARNING: material " << id << " has the behaviour '" << behaviour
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
