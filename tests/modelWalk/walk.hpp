#ifndef PELOMARIX_TESTS_MODELWALK_WALK_HPP
#define PELOMARIX_TESTS_MODELWALK_WALK_HPP

// The walk of one model through every element and frame operation: the
// coordinates and the element axes in every system the pages list, the
// change of the system of values and of positions, the remappings, the
// resultant force and moment and the laminate export. Each call that fails
// is narrowed to the entities it fails at, each of which the table of
// stated failures judges; the census gathers them by class (operation,
// argument, message).
//
// The inputs: vectors at the centre and the corners of every element in
// its own axes ("elemCS", as the element axes are written before they are
// turned) and at every grid point and scalar point in its analysis system
// ("nodeCS", as displacements and forces are read), the coordinates the
// model generates, and one result of each kind a result file holds (its
// first load case and sub-case). The first ones hold every element and
// every point, so every entity goes through every operation; the results
// of the files add the systems and layers that only a solver writes.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CLA/dataBase/dataBase.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/element/element.hpp"
#include "COMMON/group/group.hpp"
#include "COMMON/node/node.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/result_support.hpp"
#include "COMMON/util/err.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "modelWalk/statedFailures.hpp"
#include "support/capture.hpp"

namespace modelWalk {

using dravik::result;
using dravik::algebra::vector3;
namespace common = dravik::common;
using resKey = result::key;

// What a call did: whether it failed and, when it did, the message of the
// first check that raised (a foreign exception is named as such) and all it
// printed.
struct outcome {
    bool failed = false;
    std::string message;
    std::string printed;
};

// The message of the first failure the printed lines show: the line after
// the first "Error in function" (or "Error in file") line, or the type of
// a foreign exception traced before any check raised.
inline std::string firstRaised(const std::string& printed, const std::string& fallback) {
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Error in function ", 0) == 0 || line.rfind("Error in file ", 0) == 0) {
            std::string message;
            std::getline(in, message);
            return message.rfind("   ", 0) == 0 ? message.substr(3) : message;
        }
        if (line.rfind("   error type :  ", 0) == 0) return "foreign exception " + line.substr(17);
    }
    return fallback;
}

template <class F>
outcome attempt(F&& f) {
    outcome o;
    testing_support::CoutCapture out;
    std::string fallback;
    try {
        f();
    } catch (const dravik::err& e) {
        o.failed = true;
        fallback = e.getMessage().empty() ? "(a failure that printed nothing)" : e.getMessage();
    } catch (const std::exception& e) {
        o.failed = true;
        fallback = std::string("foreign exception: ") + e.what();
    } catch (...) {
        o.failed = true;
        fallback = "foreign exception";
    }
    o.printed = out.str();
    if (o.failed) o.message = firstRaised(o.printed, fallback);
    return o;
}

// The failures of a walk, by class: stated or not, operation, input,
// message; each class with the arguments it came with and the entities it
// came at.
class census {
public:
    void add(const statedFailure* stated, const std::string& operation, const std::string& input,
             const std::string& argument, const std::string& message, const std::string& model,
             const std::string& entity, std::size_t entities = 1) {
        entry& e = classes[std::make_tuple(stated != nullptr, operation, input, message)];
        e.stated = stated;
        if (!argument.empty()) e.arguments.insert(argument);
        const auto seen = e.seen.emplace(model + ": " + entity, e.at.size());
        if (seen.second) {
            e.entities += entities;
            e.at.push_back({model, entity, {}});
        }
        if (!argument.empty()) e.at[seen.first->second].arguments.insert(argument);
        e.models.insert(model);
    }
    // An argument an operation was called with on an input of a model, so
    // that an entity that failed with all of those is not told apart.
    void tried(const std::string& operation, const std::string& input, const std::string& model,
               const std::string& argument) {
        calls[std::make_tuple(operation, input, model)].insert(argument);
    }
    std::size_t unstatedClasses() const {
        std::size_t n = 0;
        for (const auto& c : classes) n += !std::get<0>(c.first);
        return n;
    }
    // Two lines a class: the count of entities and of models, the class,
    // the arguments; then a few examples.
    std::string lines(bool stated) const {
        std::ostringstream os;
        for (const auto& c : classes) {
            if (std::get<0>(c.first) != stated) continue;
            const entry& e = c.second;
            os << "  " << e.entities << " in " << e.models.size() << " model"
               << (e.models.size() == 1 ? "" : "s") << ": " << std::get<1>(c.first);
            if (!std::get<2>(c.first).empty()) os << " of " << std::get<2>(c.first);
            const char* sep = " | ";
            for (const std::string& a : e.arguments) {
                os << sep << a;
                sep = ", ";
            }
            os << " | \"" << std::get<3>(c.first) << "\"";
            if (e.stated != nullptr) os << " (" << e.stated->page << ")";
            os << "\n      e.g.";
            const std::vector<std::string> examples =
                e.examples([&](const std::string& model) -> const std::set<std::string>& {
                    static const std::set<std::string> none;
                    const auto t = calls.find(
                        std::make_tuple(std::get<1>(c.first), std::get<2>(c.first), model));
                    return t == calls.end() ? none : t->second;
                });
            for (std::size_t i = 0; i < examples.size(); ++i)
                os << (i == 0 ? " " : "; ") << examples[i];
            os << "\n";
        }
        return os.str();
    }

private:
    struct entry {
        const statedFailure* stated = nullptr;
        std::size_t entities = 0;
        std::set<std::string> arguments, models;
        // The entities, in the order they came, with the arguments they
        // failed with, and where each is in that order.
        struct place {
            std::string model, entity;
            std::set<std::string> arguments;
        };
        std::vector<place> at;
        std::map<std::string, std::size_t> seen;
        // A few of them: the first of each model, then more of the first
        // models; each with its arguments when they are neither those of
        // the class nor all those its model was walked with.
        template <class Tried>
        std::vector<std::string> examples(Tried&& triedOn) const {
            std::vector<std::string> out;
            std::set<std::string> shown;
            std::vector<bool> taken(at.size());
            const auto text = [&](const place& p) {
                std::string t = p.model + ": " + p.entity;
                if (p.arguments.empty() || p.arguments == arguments || p.arguments == triedOn(p.model))
                    return t;
                const char* sep = " (";
                for (const std::string& a : p.arguments) {
                    t += sep + a;
                    sep = ", ";
                }
                return t + ")";
            };
            for (std::size_t i = 0; i < at.size() && out.size() < 4; ++i)
                if (shown.insert(at[i].model).second) {
                    out.push_back(text(at[i]));
                    taken[i] = true;
                }
            for (std::size_t i = 0; i < at.size() && out.size() < 4; ++i)
                if (!taken[i]) out.push_back(text(at[i]));
            return out;
        }
    };
    std::map<std::tuple<bool, std::string, std::string, std::string>, entry> classes;
    std::map<std::tuple<std::string, std::string, std::string>, std::set<std::string>> calls;
};

// A system that the operations turn to: an id (0 basic, a system of the
// model, -2000 an object) and its name in the census.
struct target {
    int id;
    const common::coordSys* cs;
    std::string name;
};

// The kind of a system, for the census.
inline std::string kindOf(const common::coordSys& cs) {
    if (cs.cylindricalType()) return "cylindrical";
    if (cs.sphericalType()) return "spherical";
    if (cs.rectangularType()) return "rectangular";
    return "type " + std::to_string(cs.getType());
}

// A model read, with what its reading said of it.
struct model {
    std::string name;
    common::dataBase* db = nullptr;
    // The scalar points of the model that its database does not hold as
    // such: those a reader dropped because an element has their id, and
    // those that scalar springs, dampers and masses name without a card of
    // their own.
    std::set<int> droppedScalarPoints, impliedScalarPoints;
};

// One model and the census its failures go to.
class walker {
public:
    walker(const model& walked, census& c) : m(walked), db(*walked.db), counts(c) {
        basic.setToZero();
        gather();
    }

    void walkAll() {
        generated();
        // The element axes go to the systems of the model through the
        // element axes results; here to the objects.
        turned("elemCS vectors", axes, {targets.end() - 2, targets.end()});
        turned("nodeCS vectors", nodal, targets);
        if (coordinates) positions(*coordinates, targets);
        remapped(everywhere.getName(), everywhere);
        resultants("nodeCS vectors", nodal, targets);
        for (const target& t : otherSystems) ownPoints(t);
        for (const result* r : fileResults) {
            turned(r->getName(), *r, targets);
            remapped(r->getName(), *r);
            if (nodalVectors(*r)) resultants(r->getName(), *r, targets);
        }
        claDb();
    }

private:
    // --- the entities and the inputs --------------------------------------

    bool scalarPoint(int id) const {
        return db.isScalarPoint(id) || m.droppedScalarPoints.count(id) != 0 ||
               m.impliedScalarPoints.count(id) != 0;
    }
    bool lacked(int id) const { return id > 0 && !db.checkNodeExists(id) && !scalarPoint(id); }

    void gather() {
        dravik::group all;
        db.getGroupAllElements(all);
        for (int id : all.getElements())
            if (!db.isScalarPoint(id)) elements.push_back(id);
        for (int id : all.getElements())
            if (db.isScalarPoint(id)) points.push_back(id);
        db.getGroupAllNodes(all);
        for (int id : all.getNodes()) points.push_back(id);
        points.insert(points.end(), m.droppedScalarPoints.begin(), m.droppedScalarPoints.end());
        points.insert(points.end(), m.impliedScalarPoints.begin(), m.impliedScalarPoints.end());
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        // The systems of the model: the first of each kind and type goes
        // through everything with every entity, the others with the points
        // that use them (a model may hold hundreds of systems).
        db.getGroupAllCoordSys(all);
        std::set<std::pair<std::string, int>> kinds;
        for (int id : all.getCoordinateSystems()) {
            const common::coordSys* cs = db.getCoordSys(id);
            const target t{id, cs, "a " + kindOf(*cs) + " system of the model"};
            (kinds.insert({kindOf(*cs), cs->getType()}).second ? systems : otherSystems).push_back(t);
        }

        // The frames of the walk: a cylindrical and a spherical one, their
        // axis through the middle of the model, so that its entities lie on
        // every side of the seam and some near the axis.
        vector3 middle;
        std::size_t placed = 0;
        for (int id : points) {
            const common::node* nd = db.getNode(id);
            if (nd == nullptr) continue;
            vector3 p;
            if (attempt([&] { nd->fillCoords(db, basic, p); }).failed) continue;
            middle += p;
            ++placed;
        }
        if (placed > 0) middle *= 1.0f / static_cast<float>(placed);
        vector3 up = middle, across = middle;
        up(2) += 1.0f;
        across(0) += 1.0f;
        cylinder.initWith3Points("CORDC", db, 0, middle, up, across);
        sphere.initWith3Points("CORDS", db, 0, middle, up, across);

        targets.push_back({0, &basic, "basic"});
        targets.insert(targets.end(), systems.begin(), systems.end());
        targets.push_back({-2000, &cylinder, "a cylindrical CoordSys"});
        targets.push_back({-2000, &sphere, "a spherical CoordSys"});

        // The element axes as written before they are turned, at the centre
        // and the corners of every element that has corners, and the values
        // of the points in their analysis systems; and scalars at every
        // centre, corner and point, for the remappings.
        result::values unit, one;
        unit.setNbrVals(3);
        unit.getVals()[0] = 1.0f;
        one.setNbrVals(1);
        one.getVals()[0] = 1.0f;
        startVectors(axes, "elemCS vectors");
        startVectors(nodal, "nodeCS vectors");
        everywhere.setName("scalars everywhere");
        everywhere.setTensorOrder(0);
        everywhere.setFormat(1);
        unit.setCid(-1);
        for (int id : elements) {
            const common::element* el = db.getElement(id);
            const int n = el->getNbrCornerNodes();
            if (n < 1) {
                everywhere.insertKeyVal(resKey(id, -999, resKey::layerType::NONE, 0), one);
                continue;
            }
            const int* corners = el->getCornerNodes();
            for (int c = -1; c < n; ++c) {
                if (c >= 0 && (corners[c] <= 0 || scalarPoint(corners[c]))) continue;
                const resKey k(id, c < 0 ? -999 : corners[c], resKey::layerType::NONE, 0);
                axes.insertKeyVal(k, unit);
                everywhere.insertKeyVal(k, one);
            }
        }
        unit.setCid(-2);
        for (int id : points) {
            nodal.insertKeyVal(resKey(-999, id, resKey::layerType::NONE, 0), unit);
            everywhere.insertKeyVal(resKey(-999, id, resKey::layerType::NONE, 0), one);
        }
        // What the output of a remapping holds before the call, which a
        // refused one leaves.
        startVectors(marker, "held");
        marker.insertKeyVal(resKey(-999, 1, resKey::layerType::NONE, 0), unit);

        // One result of each kind the files gave the model: the first load
        // case and sub-case of each result name.
        std::set<std::string> names;
        for (const auto& r : db.getResults())
            if (names.insert(r.first.getResId()).second) fileResults.push_back(r.second);
    }

    static void startVectors(result& r, const std::string& name) {
        r.setName(name);
        r.setTensorOrder(1);
        r.setFormat(1);
    }

    // --- narrowing a failure to its entities ------------------------------

    // The entities of a result: the runs of its entries of one element (its
    // centre, its corners and their layers) or, at a point alone, of one
    // point.
    struct run {
        std::size_t begin, end;
        int elem, node;
    };
    static std::vector<run> runsOf(const result& r) {
        std::vector<run> runs;
        const result::dataMap& d = r.getData();
        std::size_t i = 0;
        for (auto it = d.begin(); it != d.end(); ++it, ++i) {
            const int e = it->first.getElemId(), n = it->first.getNodeId();
            if (!runs.empty() && (e > 0 ? runs.back().elem == e
                                        : runs.back().elem <= 0 && runs.back().node == n)) {
                runs.back().end = i + 1;
                continue;
            }
            runs.push_back({i, i + 1, e, n});
        }
        return runs;
    }
    static result partOf(const result& r, const std::vector<run>& runs, std::size_t a,
                         std::size_t b) {
        result part;
        part.copyGeneralData(r);
        const result::dataMap& d = r.getData();
        for (auto it = d.begin() + static_cast<std::ptrdiff_t>(runs[a].begin),
                  end = d.begin() + static_cast<std::ptrdiff_t>(runs[b - 1].end);
             it != end; ++it)
            part.insertKeyVal(it->first, it->second);
        return part;
    }

    std::string elementName(int id) const {
        if (db.getElement(id) == nullptr) return "element " + std::to_string(id) + " (not in the model)";
        return db.getElementTypeName(id) + " " + std::to_string(id);
    }
    std::string pointName(int id) const {
        const std::string n = std::to_string(id);
        if (db.checkNodeExists(id)) return "grid point " + n;
        if (db.isScalarPoint(id)) return "scalar point " + n;
        if (m.droppedScalarPoints.count(id) != 0)
            return "scalar point " + n + " (dropped for the " + db.getElementTypeName(id) + " " + n + ")";
        if (m.impliedScalarPoints.count(id) != 0) return "scalar point " + n + " (no card of its own)";
        return "point " + std::to_string(id) + " (not in the model)";
    }
    std::string runName(const run& r) const {
        return r.elem > 0 ? elementName(r.elem) : pointName(r.node);
    }

    void elementFacts(int id, facts& f) const {
        const common::element* el = db.getElement(id);
        if (el == nullptr) {
            f.elementLacked = true;
            return;
        }
        f.degenerateElement |= degenerate(*el);
        f.laminatedWithoutDirector |= withoutDirector(*el);
        const int n = el->getNbrNodes();
        if (n < 1) return;
        const int* ids = el->getNodes();
        for (int i = 0; i < n; ++i) f.elementOnLackedPoint |= lacked(ids[i]);
    }

    // Whether the grid points of an element give it no axes: the ends of a
    // line element at one point, the corners of a shell on one line or, for
    // four corners, its diagonals parallel, the corners of a solid in one
    // plane; each up to a millionth of the lengths at stake. An element on a
    // point that has no position is none.
    bool degenerate(const common::element& el) const {
        using point = std::array<double, 3>;
        const int n = el.getNbrCornerNodes();
        const int dim = el.getDim();
        if (n < 2 || dim < 1) return false;
        const std::vector<int> ids(el.getCornerNodes(), el.getCornerNodes() + n);
        std::vector<point> P;
        for (int id : ids) {
            const common::node* nd = id > 0 ? db.getNode(id) : nullptr;
            if (nd == nullptr) return false;
            vector3 p;
            if (attempt([&] { nd->fillCoords(db, basic, p); }).failed) return false;
            P.push_back({p(0), p(1), p(2)});
        }
        const auto minus = [](const point& a, const point& b) {
            return point{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        };
        const auto cross = [](const point& a, const point& b) {
            return point{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        };
        const auto length = [](const point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); };
        const auto parallel = [&](const point& a, const point& b) {
            return length(cross(a, b)) <= 1e-6 * length(a) * length(b);
        };
        double size = 0;
        for (const point& q : P) size = std::max(size, length(minus(q, P[0])));
        if (dim == 1 || size == 0) return size == 0;
        bool flat = true, onLine = true;
        for (std::size_t i = 1; i < P.size(); ++i)
            for (std::size_t j = i + 1; j < P.size(); ++j) {
                const point a = minus(P[i], P[0]), b = minus(P[j], P[0]);
                onLine &= parallel(a, b);
                for (std::size_t k = j + 1; k < P.size(); ++k) {
                    const point c = cross(b, minus(P[k], P[0]));
                    flat &= std::fabs(a[0] * c[0] + a[1] * c[1] + a[2] * c[2]) <= 1e-6 * size * size * size;
                }
            }
        if (dim == 2)
            return onLine || (P.size() == 4 && parallel(minus(P[0], P[2]), minus(P[3], P[1])));
        return flat;
    }

    // Whether a Samcef element is laminated and its instruction gives it no
    // director nodes (DIR), or one only.
    bool withoutDirector(const common::element& el) const {
        const auto* samcef = dynamic_cast<const dravik::samcef::dataBase*>(&db);
        if (samcef == nullptr || !samcef->elementIsLaminated(el.getId())) return false;
        const auto& e = static_cast<const dravik::samcef::element&>(el);
        const std::int32_t given = e.getNbrWords() > 0 ? e.getWords()[0] : 0;
        return (given & 0x40) == 0 || (given & 0x80) == 0;
    }
    facts runFacts(const result& r, const std::vector<run>& runs, std::size_t a,
                   std::size_t b) const {
        facts f;
        const auto first = r.getData().begin();
        for (std::size_t k = a; k < b; ++k) {
            if (runs[k].elem > 0) elementFacts(runs[k].elem, f);
            for (auto it = first + static_cast<std::ptrdiff_t>(runs[k].begin),
                      end = first + static_cast<std::ptrdiff_t>(runs[k].end);
                 it != end; ++it) {
                const int n = it->first.getNodeId();
                f.pointLacked |= lacked(n) || (runs[k].elem <= 0 && n <= 0);
            }
        }
        return f;
    }

    // Records the failure of one entity or of several that fail only
    // together.
    void record(const std::string& operation, const std::string& input,
                const std::string& argument, const std::string& message, const facts& f,
                const std::string& entity, std::size_t entities = 1) {
        counts.add(statedFor(operation, message, f), operation, input, argument, message, m.name,
                   entity, entities);
    }

    // Narrows the failure of a call on the entities [0, n) by halves: try(a,
    // b) runs the call on the entities [a, b), found(a, b, message) records
    // a failing entity (b = a + 1) or entities that fail only together. At
    // most a few thousand calls: what is left then is recorded as it is.
    template <class Try, class Found>
    void narrow(std::size_t n, const outcome& whole, Try&& tryPart, Found&& found) {
        std::size_t budget = 4000;
        std::function<void(std::size_t, std::size_t, const outcome&)> split =
            [&](std::size_t a, std::size_t b, const outcome& here) {
                if (b - a == 1 || budget == 0) {
                    found(a, b, here.message);
                    return;
                }
                const std::size_t mid = a + (b - a) / 2;
                bool any = false;
                for (auto half : {std::make_pair(a, mid), std::make_pair(mid, b)}) {
                    --budget;
                    const outcome o = tryPart(half.first, half.second);
                    if (!o.failed) continue;
                    any = true;
                    split(half.first, half.second, o);
                }
                if (!any) found(a, b, here.message);
            };
        if (n > 0) split(0, n, whole);
    }

    // Runs op on a copy of the input, then, when it fails, on parts of it.
    // An operation that changes its operand must leave it as it was when it
    // fails.
    template <class Op>
    void onResult(const std::string& operation, const std::string& inputName,
                  const std::string& argument, const result& input, Op op, bool inPlace,
                  const facts& given = facts()) {
        counts.tried(operation, inputName, m.name, argument);
        result work(input);
        const outcome whole = attempt([&] { op(work); });
        if (!whole.failed) return;
        if (inPlace && !sameEntries(work, input))
            record(operation, inputName, argument, "a refused call changed its operand", given,
                   "the whole result");
        narrowResult(operation, inputName, {argument}, input, op, whole, given);
    }

    // The failure of a call with any of the arguments (calls that do the same
    // work) narrowed to the entities of the input it fails at.
    template <class Op>
    void narrowResult(const std::string& operation, const std::string& inputName,
                      const std::vector<std::string>& arguments, const result& input, Op op,
                      const outcome& whole, const facts& given) {
        const auto recordAll = [&](const std::string& message, const facts& f,
                                   const std::string& entity, std::size_t n) {
            for (const std::string& a : arguments)
                record(operation, inputName, a, message, f, entity, n);
        };
        const std::vector<run> runs = runsOf(input);
        if (runs.empty()) recordAll(whole.message, given, "an empty result", 1);
        narrow(
            runs.size(), whole,
            [&](std::size_t a, std::size_t b) {
                result part = partOf(input, runs, a, b);
                return attempt([&] { op(part); });
            },
            [&](std::size_t a, std::size_t b, const std::string& message) {
                facts f = runFacts(input, runs, a, b);
                f.mergesSystems = given.mergesSystems;
                if (b - a == 1)
                    recordAll(message, f, runName(runs[a]), 1);
                else
                    recordAll(message, f, runName(runs[a]) + " to " + runName(runs[b - 1]) + " together",
                              b - a);
            });
    }

    static bool sameEntries(const result& a, const result& b) {
        if (a.getSize() != b.getSize() || a.getTensorOrder() != b.getTensorOrder() ||
            a.getFormat() != b.getFormat())
            return false;
        auto i = b.getData().begin();
        for (auto it = a.getData().begin(); it != a.getData().end(); ++it, ++i)
            if (it->first != i->first || !sameRecord(it->second, i->second)) return false;
        return true;
    }

    // --- the operations ---------------------------------------------------

    // The coordinates, then the element axes in every system the pages
    // list. A failure of the axes that the coordinates show is theirs; the
    // others are narrowed by the turn that makes the axes.
    void generated() {
        const outcome coords =
            attempt([&] { db.generateCoordResults("walk", "", "Coordinates"); });
        std::vector<std::pair<std::string, facts>> coordFailures;
        if (coords.failed) {
            narrow(
                elements.size(), coords,
                [&](std::size_t a, std::size_t b) {
                    dravik::group g;
                    for (std::size_t i = a; i < b; ++i) g.addElementEntity(elements[i]);
                    result out;
                    return attempt([&] { db.generateCoordResults(g, "ElemCenters", 0, out); });
                },
                [&](std::size_t a, std::size_t b, const std::string& message) {
                    facts f;
                    for (std::size_t i = a; i < b; ++i) elementFacts(elements[i], f);
                    const std::string name =
                        b - a == 1 ? elementName(elements[a])
                                   : elementName(elements[a]) + " to " + elementName(elements[b - 1]);
                    if (message == coords.message) coordFailures.emplace_back(name, f);
                    record("generateCoordResults", "", "", message, f, name);
                });
            if (coordFailures.empty()) {
                facts f;
                for (int id : elements) elementFacts(id, f);
                coordFailures.emplace_back("the whole model", f);
                record("generateCoordResults", "", "", coords.message, f, "the whole model");
            }
            // The positions of the grid points as they are defined, and of
            // the corners at them, for the walk of the positions.
            coordinates = std::make_unique<result>();
            startVectors(*coordinates, "Coordinates");
            result::values v;
            v.setNbrVals(3);
            const auto put = [&](int e, int n) {
                const common::node* nd = db.getNode(n);
                if (nd == nullptr) return;
                for (int k = 0; k < 3; ++k) v.getVals()[k] = nd->getCoords()(k);
                v.setCid(nd->getRCid());
                coordinates->insertKeyVal(resKey(e, n, resKey::layerType::NONE, 0), v);
            };
            for (int n : points) put(-999, n);
            for (int e : elements) {
                const common::element* el = db.getElement(e);
                const int* ids = el->getNbrNodes() > 0 ? el->getNodes() : nullptr;
                for (int i = 0; i < el->getNbrNodes(); ++i) put(e, ids[i]);
            }
        } else {
            coordinates = std::make_unique<result>();
            db.getResultCopy(common::dataBase::key("walk", "", "Coordinates"), *coordinates);
        }

        // Every system the pages list. A call that would turn every entry
        // as an earlier one does is not made again: the axes results hold no
        // layers, so an element's "plyCS" and "lamCS" are the system its
        // "matCS" is, or "lamCS" that of its "plyCS", as the element says
        // for its laminate (the material system when it has none).
        std::vector<std::pair<target, std::vector<std::string>>> calls;
        calls.push_back({{-9999, &basic, "none"}, {"none"}});
        for (auto t = targets.begin(); t != targets.end() - 2; ++t) calls.push_back({*t, {t->name}});
        static const char* const relative[] = {"elemCS", "nodeCS", "matCS", "plyCS", "elemIJK", "lamCS"};
        std::vector<bool> laminated(elements.size());
        attempt([&] {
            for (std::size_t i = 0; i < elements.size(); ++i)
                laminated[i] = db.elementIsLaminated(elements[i]);
        });
        std::map<std::vector<int>, std::size_t> layered;
        for (int k = 0; k < 6; ++k) {
            const int id = -1 - k;
            if (id == -3 || id == -4 || id == -6) {
                std::vector<int> turnedTo;
                for (std::size_t i = 0; i < elements.size(); ++i)
                    turnedTo.push_back(laminated[i] ? db.getElement(elements[i])->possiblyLayeredCsId(
                                                          id, resKey::layerType::NONE)
                                                    : -3);
                const auto same = layered.find(turnedTo);
                if (same != layered.end()) {
                    calls[same->second].second.push_back(relative[k]);
                    continue;
                }
                layered[turnedTo] = calls.size();
            }
            calls.push_back({{id, &basic, relative[k]}, {relative[k]}});
        }
        const vector3 none;
        for (const auto& call : calls) {
            const target& t = call.first;
            const std::vector<std::string>& names = call.second;
            for (const std::string& name : names)
                counts.tried("generateElemAxesResults", "", m.name, name);
            const std::size_t before = storedSizes();
            const outcome o = attempt([&] { db.generateElemAxesResults("walk axes", "", t.id); });
            if (!o.failed) continue;
            const bool changed = storedSizes() != before;
            for (const std::string& name : names) {
                if (changed)
                    record("generateElemAxesResults", "", name,
                           "a refused call changed the results stored", facts(), "the whole model");
                if (coords.failed && o.message == coords.message)
                    for (const auto& c : coordFailures)
                        record("generateElemAxesResults", "", name, o.message, c.second, c.first);
            }
            // The axes that the coordinates kept from being turned are
            // turned here, so that every element goes to every system.
            if (coords.failed && o.message == coords.message) {
                if (t.id != -9999)
                    onResult("modifyRefCoordSys", "elemCS vectors", "to " + t.name, axes,
                             [&](result& r) {
                                 r.modifyRefCoordSys(db, -9999, *t.cs, none, t.id, *t.cs, none);
                             },
                             true);
                continue;
            }
            // The turn that makes the axes, on the axes as written.
            const auto turn = [&](result& r) {
                r.modifyRefCoordSys(db, -9999, *t.cs, none, t.id, *t.cs, none);
            };
            result work(axes);
            const outcome turning = attempt([&] { turn(work); });
            if (turning.failed)
                narrowResult("generateElemAxesResults", "", names, axes, turn, turning, facts());
            else
                for (const std::string& name : names)
                    record("generateElemAxesResults", "", name, o.message, facts(), "the whole model");
        }
    }

    // The sizes of the stored results, folded into one number.
    std::size_t storedSizes() const {
        std::size_t n = db.getResults().size();
        for (const auto& r : db.getResults()) n = n * 31 + static_cast<std::size_t>(r.second->getSize());
        return n;
    }

    // An operation on an input in each system of a list.
    template <class Op>
    void inEach(const char* operation, const std::string& inputName, const char* preposition,
                const result& input, const std::vector<target>& to, bool inPlace, Op op) {
        for (const target& t : to)
            onResult(operation, inputName, preposition + t.name, input,
                     [&](result& r) { op(r, t); }, inPlace);
    }

    // The values of an input turned to systems of the walk.
    void turned(const std::string& inputName, const result& input,
                const std::vector<target>& to) {
        const vector3 none;
        inEach("modifyRefCoordSys", inputName, "to ", input, to, true, [&](result& r, const target& t) {
            r.modifyRefCoordSys(db, -9999, basic, none, t.id, *t.cs, none);
        });
    }

    // The coordinates of the model in systems of the walk.
    void positions(const result& coords, const std::vector<target>& to) {
        inEach("modifyPositionRefCoordSys", "coordinates", "to ", coords, to, true,
               [&](result& r, const target& t) { r.modifyPositionRefCoordSys(db, t.id, *t.cs); });
    }

    // Every pair of position or merge word and method that the pages allow,
    // on an input that holds values where the word takes them ("min" and
    // "max" take real scalars only).
    void remapped(const std::string& inputName, const result& input) {
        static const char* const averaging[] = {"CentersToNodes", "NodesToCenters", "CornersToCenters",
                                                "CornersToNodes", "MergeLayers", "MergeSubLayers"};
        std::vector<std::pair<const char*, const char*>> pairs = {{"CentersToCorners", "NONE"},
                                                                   {"NodesToCorners", "NONE"}};
        for (const char* w : averaging)
            for (const char* how : {"average", "sum", "min", "max"}) pairs.emplace_back(w, how);
        for (const char* w : {"MergeLayersKeepId", "MergeSubLayersKeepId"})
            for (const char* how : {"min", "max"}) pairs.emplace_back(w, how);

        // Which positions the input holds, and whether the values of one
        // kind of position carry several systems.
        std::map<std::string, std::set<int>> cids;
        bool layered = false;
        for (auto it = input.getData().begin(); it != input.getData().end(); ++it) {
            const int e = it->first.getElemId(), n = it->first.getNodeId();
            cids[e > 0 ? (n > 0 ? "Corners" : "Centers") : "Nodes"].insert(it->second.getCid());
            cids["Merge"].insert(it->second.getCid());
            layered |= it->first.getLayerId() != resKey::layerType::NONE || it->first.getSubLayerId() != 0;
        }
        const bool scalar = input.getTensorOrder() == 0 && input.getFormat() == 1;
        for (const auto& p : pairs) {
            const std::string word = p.first, how = p.second;
            if ((how == "min" || how == "max") && !scalar) continue;
            const std::string from = word.rfind("Merge", 0) == 0 ? "Merge"
                                     : word.rfind("Centers", 0) == 0 ? "Centers"
                                     : word.rfind("Nodes", 0) == 0 ? "Nodes" : "Corners";
            if (cids.count(from) == 0 || (from == "Merge" && !layered)) continue;
            facts given;
            given.mergesSystems = cids[from].size() > 1;
            bool changed = false;
            onResult("deriveByRemapping", inputName, word + " " + how, input,
                     [&](result& r) {
                         result out = marker;
                         try {
                             r.deriveByRemapping(word, how, db, out);
                         } catch (...) {
                             changed |= !sameEntries(out, marker) || out.getName() != marker.getName();
                             throw;
                         }
                     },
                     false, given);
            if (changed)
                record("deriveByRemapping", inputName, word + " " + how,
                       "a refused call changed its output", given, "the whole result");
        }
    }

    static bool nodalVectors(const result& r) {
        if (r.getTensorOrder() != 1 || r.getSize() == 0) return false;
        for (auto it = r.getData().begin(); it != r.getData().end(); ++it)
            if (it->first.getNodeId() <= 0) return false;
        return true;
    }

    // The resultant of forces and moments in systems of the walk. A refused
    // call leaves its outputs as they were.
    void resultants(const std::string& inputName, const result& input,
                    const std::vector<target>& to) {
        const vector3 origin;
        bool changed = false;
        inEach("calcResultingFM", inputName, "in ", input, to, false, [&](result& r, const target& t) {
            vector3 held;
            held.fillComponents(7.0f, 8.0f, 9.0f);
            vector3 f = held, mo = held, fi = held, mi = held;
            bool complex = false;
            try {
                if (t.id == -2000)
                    result::calcTorseur(db, r, r, *t.cs, origin, f, mo, complex, fi, mi);
                else
                    result::calcTorseur(db, r, r, t.id, origin, f, mo, complex, fi, mi);
            } catch (...) {
                for (const vector3* v : {&f, &mo, &fi, &mi})
                    for (int k = 0; k < 3; ++k) changed |= (*v)(k) != held(k);
                changed |= complex;
                throw;
            }
        });
        if (changed)
            record("calcResultingFM", inputName, "", "a refused call changed its outputs", facts(),
                   "the whole result");
    }

    // A system of the model that is not the first of its kind and type,
    // with the points defined or analysed in it (the first points of the
    // model when none is).
    void ownPoints(const target& t) {
        std::vector<int> own;
        for (int id : points) {
            const common::node* nd = db.getNode(id);
            if (nd != nullptr && (nd->getRCid() == t.id || nd->getACid() == t.id)) own.push_back(id);
        }
        if (own.empty()) own.assign(points.begin(), points.begin() + std::min<std::ptrdiff_t>(16, static_cast<std::ptrdiff_t>(points.size())));
        // The entries of the points alone.
        const auto at = [&](const result& r) {
            result part;
            part.copyGeneralData(r);
            for (int id : own) {
                const resKey k(-999, id, resKey::layerType::NONE, 0);
                const auto it = r.getData().find(k);
                if (it != r.getData().end()) part.insertKeyVal(k, it->second);
            }
            return part;
        };
        const std::vector<target> to = {t};
        const result values = at(nodal);
        turned("nodeCS vectors", values, to);
        resultants("nodeCS vectors", values, to);
        if (coordinates) positions(at(*coordinates), to);
    }

    void claDb() {
        dravik::cla::dataBase cla;
        const outcome o = attempt([&] { db.fillCompDB(cla); });
        if (!o.failed) return;
        // The card the export names, when it names one.
        std::string card = "the whole model";
        facts f;
        for (const char* lead : {"Fail to fill a CLA laminate :\n", "Fail to fill a CLA material :\n"}) {
            const std::size_t at = o.printed.find(lead);
            if (at == std::string::npos) continue;
            std::istringstream in(o.printed.substr(at + std::string(lead).size()));
            std::getline(in, card);
            if (card.rfind("Error", 0) == 0)
                card = std::string("a ") + (lead[17] == 'l' ? "laminate" : "material") +
                       " whose card does not print";
            std::string text = card;
            for (std::string l; std::getline(in, l) && l.rfind("Error", 0) != 0;) text += " " + l;
            for (const char* option : {"MEM", "BEND", "SMEAR", "SMCORE"})
                f.laminateOption |= text.find(option) != std::string::npos;
            card.erase(std::unique(card.begin(), card.end(),
                                   [](char a, char b) { return a == ' ' && b == ' '; }),
                       card.end());
        }
        // The material of a ply that the export names as missing (its
        // identifier as "idfier(5,)").
        const std::string missing = "Cannot find in DataBase material with ID = ";
        const std::size_t named = o.printed.find(missing);
        if (named != std::string::npos) {
            const std::size_t digits = o.printed.find_first_of("0123456789", named + missing.size());
            if (digits < o.printed.find('\n', named)) {
                const int mid = std::atoi(o.printed.c_str() + digits);
                card = "the material " + std::to_string(mid) + " of a ply";
                f.plyMaterialLeftOut = leftOutOfLaminates(mid, o.printed);
            }
        }
        record("getClaDb", "", "", o.message, f, card);
    }

    // Whether a material is one the laminate export leaves out: one the
    // Nastran model lacks, of a kind other than those of a laminate material
    // (MAT1, MAT2, MAT8, MAT9 and the thermal MAT4 and MAT5), or one the
    // export said it skipped.
    bool leftOutOfLaminates(int mid, const std::string& printed) const {
        if (printed.find(" with ID = " + std::to_string(mid) + ": its moduli give a singular matrix") !=
            std::string::npos)
            return true;
        const auto* nastran = dynamic_cast<const dravik::nastran::dataBase*>(&db);
        if (nastran == nullptr) return false;
        const auto it = nastran->getMaterials().find(mid);
        if (it == nastran->getMaterials().end()) return true;
        const std::string kind = it->second.getTypeName();
        for (const char* exported : {"MAT1", "MAT2", "MAT8", "MAT9", "MAT4", "MAT5"})
            if (kind == exported) return false;
        return true;
    }

    const model& m;
    common::dataBase& db;
    census& counts;
    common::coordSys basic, cylinder, sphere;
    std::vector<int> elements, points;
    std::vector<target> systems, otherSystems, targets;
    result axes, nodal, everywhere, marker;
    std::vector<const result*> fileResults;
    std::unique_ptr<result> coordinates;
};

} // namespace modelWalk

#endif
