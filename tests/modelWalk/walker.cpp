// The walk of one model through every element and frame operation: the
// coordinates and the element axes in every system the pages list, the
// change of the system of values and of positions, the remappings, the
// resultant force and moment and the laminate export. Each call that fails
// is narrowed to the entities it fails at, each of which the table of
// stated failures judges; the census gathers them by class (operation,
// argument, message). Each call that succeeds has the values it turned
// (positions, centres and corners, vectors and tensors, element axes)
// compared with those of the reference geometry (reference.hpp), worked
// out apart in double precision from the definitions.
//
// The inputs: vectors and tensors at the centre and the corners of every
// element in its own axes ("elemCS", as the element axes are written
// before they are turned) and at every grid point and scalar point in its
// analysis system ("nodeCS", as displacements and forces are read), the
// coordinates the model generates, and one result of each kind a result
// file holds (its first load case and sub-case). The first ones hold every
// element and every point, so every entity goes through every operation;
// the results of the files add the systems and layers that only a solver
// writes.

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
#include <type_traits>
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
#include "NASTRAN/coordSys/coordSys.hpp"
#include "NASTRAN/dataBase/dataBase.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"
#include "SAMCEF/element/element.hpp"
#include "modelWalk/statedFailures.hpp"
#include "modelWalk/reference.hpp"
#include "modelWalk/walk.hpp"

namespace modelWalk {

namespace {

using dravik::result;
using dravik::algebra::vector3;
namespace common = dravik::common;
namespace ref = modelWalk::reference;
using ref::operator+;
using ref::operator-;
using ref::operator*;
using resKey = result::key;

// A system that the operations turn to: an id (0 basic, a system of the
// model, -2000 an object) and its name in the census.
struct target {
    int id;
    const common::coordSys* cs;
    std::string name;
};

// The kind of a system, for the census.
std::string kindOf(const common::coordSys& cs) {
    if (cs.cylindricalType()) return "cylindrical";
    if (cs.sphericalType()) return "spherical";
    if (cs.rectangularType()) return "rectangular";
    return "type " + std::to_string(cs.getType());
}

// One model, the census its failures go to and the tally of its values.
class walker {
public:
    walker(const model& walked, census& c, deviations& d)
        : m(walked), db(*walked.db), counts(c), checked(d), reference(*walked.db) {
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
        turned("elemCS vectors", axes, nearAxis);
        turned("nodeCS vectors", nodal, nearAxis);
        turned("elemCS tensors", axesTensors, {targets.end() - 2, targets.end()});
        turned("nodeCS tensors", nodalTensors, targets);
        if (coordinates) positions(*coordinates, nearAxis);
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
        nearAxes(middle);

        targets.push_back({0, &basic, "basic"});
        targets.insert(targets.end(), systems.begin(), systems.end());
        targets.push_back({-2000, &cylinder, "a cylindrical CoordSys"});
        targets.push_back({-2000, &sphere, "a spherical CoordSys"});

        // The element axes as written before they are turned, at the centre
        // and the corners of every element that has corners, and the values
        // of the points in their analysis systems; and scalars at every
        // centre, corner and point, for the remappings.
        result::values unit, one, tensor;
        // A symmetric tensor of distinct components (XX, YY, ZZ, XY, YZ, ZX).
        tensor.setNbrVals(6);
        const float components[6] = {1.0f, -2.0f, 3.0f, 0.5f, -0.25f, 0.75f};
        std::copy(components, components + 6, tensor.getVals());
        for (result* r : {&axesTensors, &nodalTensors}) {
            r->setTensorOrder(2);
            r->setFormat(1);
        }
        axesTensors.setName("elemCS tensors");
        nodalTensors.setName("nodeCS tensors");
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
                tensor.setCid(-1);
                axesTensors.insertKeyVal(k, tensor);
                everywhere.insertKeyVal(k, one);
            }
        }
        unit.setCid(-2);
        for (int id : points) {
            nodal.insertKeyVal(resKey(-999, id, resKey::layerType::NONE, 0), unit);
            tensor.setCid(-2);
            nodalTensors.insertKeyVal(resKey(-999, id, resKey::layerType::NONE, 0), tensor);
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

    // A cylindrical and a spherical system of the model's kind whose axis
    // runs from the middle of the model to pass the grid point farthest from
    // it at a thousandth of that distance: a point far along an axis and
    // close to it, where a radius or a polar angle worked out from squares
    // loses its digits.
    void nearAxes(const vector3& middle) {
        const ref::vec O{{middle(0), middle(1), middle(2)}};
        ref::vec far = O;
        for (int id : points) {
            ref::point at;
            if (reference.position(id, at) && ref::norm(at.p - O) > ref::norm(far - O)) far = at.p;
        }
        const ref::vec d = far - O;
        const double D = ref::norm(d);
        if (!(D > 0)) return;
        // A direction across d: basic axis k least along it, made square to d.
        int k = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(d[i]) < std::fabs(d[k])) k = i;
        ref::vec u{{0, 0, 0}};
        u[k] = 1;
        u = u - (ref::dot(u, d) / (D * D)) * d;
        u = (1.0 / ref::norm(u)) * u;
        const ref::vec axis = d + (1e-3 * D) * u;
        vector3 V3, V1;
        V3.fillComponents(static_cast<float>(axis[0]), static_cast<float>(axis[1]), static_cast<float>(axis[2]));
        V1.fillComponents(static_cast<float>(u[0]), static_cast<float>(u[1]), static_cast<float>(u[2]));
        auto* nastran = dynamic_cast<const dravik::nastran::dataBase*>(&db);
        const char* const names[2][2] = {{"CORD2C", "CORD2S"}, {"CORDC", "CORDS"}};
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<common::coordSys> cs;
            const outcome made = attempt([&] {
                if (nastran != nullptr) {
                    auto n = std::make_unique<dravik::nastran::coordSys>();
                    n->initWithOViVj(names[0][kind], *nastran, 0, middle, 3, V3, 1, V1);
                    cs = std::move(n);
                } else {
                    cs = std::make_unique<common::coordSys>();
                    cs->initWithOViVj(names[1][kind], db, 0, middle, 3, V3, 1, V1);
                }
            });
            if (made.failed) continue;
            nearAxis.push_back({-2000, cs.get(),
                                std::string("a ") + (kind == 0 ? "cylindrical" : "spherical") +
                                    " CoordSys along a far grid point"});
            probes.push_back(std::move(cs));
        }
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
                  const facts& given = facts(),
                  const std::function<void(const result&)>& check = nullptr) {
        counts.tried(operation, inputName, m.name, argument);
        result work(input);
        const outcome whole = attempt([&] { op(work); });
        if (!whole.failed) {
            if (check) check(work);
            return;
        }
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
            compareCentres(*coordinates);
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
            if (!o.failed) {
                if (t.id >= 0) compareAxes(t);
                continue;
            }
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

    // An operation on an input in each system of a list; the outcome of
    // each call that succeeds is checked (check(output, target)) when a
    // check is given.
    template <class Op, class Check = std::nullptr_t>
    void inEach(const char* operation, const std::string& inputName, const char* preposition,
                const result& input, const std::vector<target>& to, bool inPlace, Op op,
                Check check = nullptr) {
        for (const target& t : to) {
            std::function<void(const result&)> checkOne;
            if constexpr (!std::is_same<Check, std::nullptr_t>::value)
                checkOne = [&](const result& out) { check(out, t); };
            onResult(operation, inputName, preposition + t.name, input,
                     [&](result& r) { op(r, t); }, inPlace, facts(), checkOne);
        }
    }

    // The values of an input turned to systems of the walk, each compared
    // with the turn of the reference geometry.
    void turned(const std::string& inputName, const result& input,
                const std::vector<target>& to) {
        const vector3 none;
        inEach("modifyRefCoordSys", inputName, "to ", input, to, true,
               [&](result& r, const target& t) {
                   r.modifyRefCoordSys(db, -9999, basic, none, t.id, *t.cs, none);
               },
               [&](const result& out, const target& t) { compareTurn(inputName, input, out, t); });
    }

    // The coordinates of the model in systems of the walk, each compared
    // with the position of the reference geometry.
    void positions(const result& coords, const std::vector<target>& to) {
        inEach("modifyPositionRefCoordSys", "coordinates", "to ", coords, to, true,
               [&](result& r, const target& t) { r.modifyPositionRefCoordSys(db, t.id, *t.cs); },
               [&](const result& out, const target& t) { comparePositions(coords, out, t); });
    }

    // --- the values compared with the reference geometry ------------------
    //
    // Every value is held in single precision, the reference in double. A
    // value passes when it lies within a tolerance of the reference that
    // grows with the magnitudes it is made of: a position with those of the
    // point, of the origins of the systems it goes through, and of its
    // distance from them times the spread of their axes (the magnitude of
    // the points that give an axis its direction over the distance between
    // them, which amplifies the rounding of points worked out in single
    // precision); a direction (the axes of a system or of an element, a
    // local base) with that spread and, in a cylindrical or spherical
    // system, with the tolerance of its point over the distance from the
    // axis, where the local base turns as the point moves; a vector or a
    // tensor with its direction's, times its magnitude (twice for a tensor,
    // turned on both sides). Each operation in single precision rounds to
    // 2^-24 of its magnitude, and the magnitudes above sum the operands of
    // the few operations of a turn: a sound value lies within two or three
    // such roundings of them. The tolerance is 8 roundings (2^-21 of the
    // magnitudes): three times what sound values of the real models reach,
    // while a radius taken from a difference of squares near an axis, or an
    // axis that leaves out an offset, lie from ten to a hundred thousand
    // times beyond it.

    static constexpr double roundings = 8.0 / (1 << 24);

    // The reference system of a target, or null.
    const ref::frame* frameOf(const target& t) {
        if (t.id != -2000) return reference.system(t.id);
        const auto found = objectFrames.find(t.cs);
        if (found != objectFrames.end()) return found->second.get();
        auto f = std::make_unique<ref::frame>();
        if (!reference.resolve(*t.cs, *f)) f.reset();
        return (objectFrames[t.cs] = std::move(f)).get();
    }

    // The place of an entry in basic: its node, or the centre of its
    // element.
    bool placeOf(const resKey& k, ref::point& at) {
        if (k.getNodeId() > 0) return reference.position(k.getNodeId(), at);
        return k.getElemId() > 0 && reference.centre(k.getElemId(), at);
    }

    static const char* placeName(const resKey& k) {
        return k.getNodeId() > 0 ? (k.getElemId() > 0 ? "corners" : "nodes") : "centres";
    }
    std::string entryName(const resKey& k) const {
        std::string s = k.getElemId() > 0 ? elementName(k.getElemId()) : pointName(k.getNodeId());
        if (k.getElemId() > 0 && k.getNodeId() > 0) s += " at grid point " + std::to_string(k.getNodeId());
        return s;
    }
    // How far a position in a system may lie from the reference (see above).
    static double positionTolerance(const ref::point& at, const ref::frame& f) {
        return roundings * (at.size + f.size + f.spread * ref::norm(at.p - f.O));
    }

    // Coordinates in a system against those of the reference: the distance
    // along each coordinate (an angle by the arc it spans), a polar or
    // azimuthal angle left out where its radius is within the tolerance.
    static double positionError(const ref::frame& f, const ref::vec& expected, const float* got,
                                double tolerance) {
        const auto arc = [](double a, double b) {
            double d = std::fmod(std::fabs(a - b), 360.0);
            return std::min(d, 360.0 - d) * M_PI / 180.0;
        };
        double e = 0;
        switch (f.kind) {
        case ref::shape::rectangular:
            for (int k = 0; k < 3; ++k) e = std::max(e, std::fabs(got[k] - expected[k]));
            break;
        case ref::shape::cylindrical:
            e = std::max(std::fabs(got[0] - expected[0]), std::fabs(got[2] - expected[2]));
            if (expected[0] > tolerance) e = std::max(e, expected[0] * arc(got[1], expected[1]));
            break;
        case ref::shape::spherical: {
            e = std::fabs(got[0] - expected[0]);
            if (expected[0] > tolerance) e = std::max(e, expected[0] * arc(got[1], expected[1]));
            const double r = expected[0] * std::sin(expected[1] * M_PI / 180.0);
            if (r > tolerance) e = std::max(e, r * arc(got[2], expected[2]));
            break;
        }
        }
        return e;
    }

    void comparePosition(deviations::tally& check, const ref::frame& f, const ref::point& at,
                         const float* got, const resKey& k) {
        const double tolerance = positionTolerance(at, f);
        const double e = positionError(f, ref::fromBasic(f, at.p), got, tolerance);
        checked.compared(check, e, tolerance, [&] { return m.name + ": " + entryName(k); });
    }

    // The positions of the coordinates turned to a target.
    void comparePositions(const result& in, const result& out, const target& t) {
        const ref::frame* f = frameOf(t);
        if (f == nullptr) return;
        // The checks by place: nodes, corners, centres; each also for
        // the entries left as they were.
        const auto name = [&](const char* place) {
            return std::string("positions of the ") + place + " in " + t.name;
        };
        deviations::tally* checks[3][2];
        const char* const places[3] = {"nodes", "corners", "centres"};
        for (int i = 0; i < 3; ++i) {
            checks[i][0] = &checked.check(name(places[i]));
            checks[i][1] = &checked.check(name(places[i]) + " left as they were");
        }
        auto o = out.getData().begin();
        for (auto it = in.getData().begin(); it != in.getData().end(); ++it, ++o) {
            const resKey& k = it->first;
            ref::point at;
            if (!placeOf(k, at) || o->second.getNbrVals() != 3) continue;
            deviations::tally* const* check = checks[k.getNodeId() > 0 ? (k.getElemId() > 0 ? 1 : 0) : 2];
            if (o->second.getCid() == it->second.getCid() && it->second.getCid() != t.id) {
                checked.compared(*check[1], 1, 0, [&] { return m.name + ": " + entryName(k); });
                continue;
            }
            comparePosition(*check[0], *f, at, o->second.getVals(), k);
        }
    }

    // The element axes that generateElemAxesResults stored in a system of
    // the model, against the reference axes turned to it.
    void compareAxes(const target& t) {
        const ref::frame* f = frameOf(t);
        if (f == nullptr) return;
        deviations::tally& check = checked.check("generateElemAxesResults in " + t.name);
        for (int axis = 0; axis < 3; ++axis) {
            result r;
            if (!db.getResultCopy(common::dataBase::key("walk axes", "", "Axis " + std::to_string(axis + 1)), r))
                continue;
            for (auto it = r.getData().begin(); it != r.getData().end(); ++it) {
                const resKey& k = it->first;
                ref::point at;
                ref::axes a;
                std::array<ref::vec, 3> to;
                double uTo = 0;
                if (it->second.getCid() != t.id || it->second.getNbrVals() != 3 || k.getElemId() <= 0 ||
                    !placeOf(k, at) || !reference.elementAxes(k.getElemId(), &at, a) ||
                    !axesAt(*f, at, to, uTo))
                    continue;
                const float unitAlong[3] = {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f,
                                            axis == 2 ? 1.0f : 0.0f};
                compareValues(check, 1, unitAlong, it->second.getVals(), a.e, to,
                              roundings * (a.spread + 1) + uTo, k);
            }
        }
    }

    // The centres of the coordinates the model generates, in basic.
    void compareCentres(const result& coords) {
        const ref::frame& basicFrame = *reference.system(0);
        deviations::tally& check = checked.check("centres of generateCoordResults");
        for (auto it = coords.getData().begin(); it != coords.getData().end(); ++it) {
            const resKey& k = it->first;
            ref::point at;
            if (k.getNodeId() > 0 || k.getElemId() <= 0 || !reference.centre(k.getElemId(), at)) continue;
            comparePosition(check, basicFrame, at, it->second.getVals(), k);
        }
    }

    // The axes of the system an entry is given in, at its place, with how
    // far their directions may lie from the reference; false when the
    // reference does not work them out.
    bool sourceAxes(const resKey& k, int cid, const ref::point& at, std::array<ref::vec, 3>& e,
                    double& uncertainty) {
        if (cid == -1) {
            ref::axes a;
            if (k.getElemId() <= 0 || !reference.elementAxes(k.getElemId(), &at, a)) return false;
            e = a.e;
            uncertainty = roundings * a.spread;
            return true;
        }
        int id = cid;
        if (cid == -2) {
            const common::node* nd = k.getNodeId() > 0 ? db.getNode(k.getNodeId()) : nullptr;
            if (nd == nullptr) return false;
            id = nd->getACid();
        }
        const ref::frame* f = id >= 0 ? reference.system(id) : nullptr;
        return f != nullptr && axesAt(*f, at, e, uncertainty);
    }

    // The local axes of a system at a place, and how far their directions
    // may lie from the reference: those of the system, and those of the
    // place over its distance from the axis of a curvilinear system.
    static bool axesAt(const ref::frame& f, const ref::point& at, std::array<ref::vec, 3>& e,
                       double& uncertainty) {
        double fromAxis;
        e = ref::localAxes(f, at.p, fromAxis);
        if (!(fromAxis > 0)) return false;
        uncertainty = roundings * f.spread + positionTolerance(at, f) / fromAxis;
        return true;
    }

    // The vectors and tensors of an input turned to a target, against the
    // reference turn from the axes of each entry's system to those of the
    // target at its place.
    void compareTurn(const std::string& inputName, const result& in, const result& out,
                     const target& t) {
        const int order = in.getTensorOrder();
        // Beam forces and moments turn as a vector along the element's x
        // axis, which a component-wise check does not see.
        if ((order != 1 && order != 2) || in.getFormat() != 1 || inputName == "Beam Forces" ||
            inputName == "Beam Moments")
            return;
        const ref::frame* f = frameOf(t);
        if (f == nullptr) return;
        const std::string name = "modifyRefCoordSys of " + inputName + " to " + t.name;
        deviations::tally &check = checked.check(name), &left = checked.check(name + " left as they were");
        auto o = out.getData().begin();
        for (auto it = in.getData().begin(); it != in.getData().end(); ++it, ++o) {
            const resKey& k = it->first;
            ref::point at;
            std::array<ref::vec, 3> from, to;
            double uFrom = 0, uTo = 0;
            if (!placeOf(k, at) || !sourceAxes(k, it->second.getCid(), at, from, uFrom) ||
                !axesAt(*f, at, to, uTo))
                continue;
            if (o->second.getCid() == it->second.getCid() && it->second.getCid() != t.id) {
                checked.compared(left, 1, 0, [&] { return m.name + ": " + entryName(k); });
                continue;
            }
            compareValues(check, order, it->second.getVals(), o->second.getVals(), from, to,
                          uFrom + uTo + roundings, k);
        }
    }

    // Values of one entry along the axes "from" against the turned ones
    // along "to": a vector's components, a symmetric tensor's XX, YY, ZZ,
    // XY, YZ, ZX; within the uncertainty of the directions times the
    // magnitude (twice for a tensor, turned on both sides).
    void compareValues(deviations::tally& check, int order, const float* given, const float* got,
                       const std::array<ref::vec, 3>& from, const std::array<ref::vec, 3>& to,
                       double uncertainty, const resKey& k) {
        double e = 0, size = 0;
        if (order == 1) {
            ref::vec v{{0, 0, 0}};
            for (int i = 0; i < 3; ++i) v = v + static_cast<double>(given[i]) * from[i];
            size = ref::norm(v);
            for (int i = 0; i < 3; ++i) e = std::max(e, std::fabs(got[i] - ref::dot(v, to[i])));
        } else {
            static const int row[6] = {0, 1, 2, 0, 1, 2}, col[6] = {0, 1, 2, 1, 2, 0};
            double T[3][3];
            for (int c = 0; c < 6; ++c) T[row[c]][col[c]] = T[col[c]][row[c]] = given[c];
            // The tensor in basic, then along the target's axes.
            double B[3][3] = {}, size2 = 0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    size2 += T[a][b] * T[a][b];
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j) B[i][j] += from[a][i] * T[a][b] * from[b][j];
                }
            size = 2 * std::sqrt(size2);
            for (int c = 0; c < 6; ++c) {
                double x = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) x += to[row[c]][i] * B[i][j] * to[col[c]][j];
                e = std::max(e, std::fabs(got[c] - x));
            }
        }
        checked.compared(check, e, uncertainty * size, [&] { return m.name + ": " + entryName(k); });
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
        // And, in a cylindrical or spherical system, the points nearest its
        // axis, where the coordinates are the hardest to work out.
        const ref::frame* f = frameOf(t);
        if (f != nullptr && f->kind != ref::shape::rectangular) {
            std::vector<std::pair<double, int>> byAxis;
            for (int id : points) {
                ref::point at;
                double fromAxis;
                if (reference.position(id, at)) {
                    ref::localAxes(*f, at.p, fromAxis);
                    byAxis.emplace_back(fromAxis, id);
                }
            }
            const std::size_t n = std::min<std::size_t>(16, byAxis.size());
            std::partial_sort(byAxis.begin(), byAxis.begin() + static_cast<std::ptrdiff_t>(n), byAxis.end());
            for (std::size_t i = 0; i < n; ++i) own.push_back(byAxis[i].second);
            std::sort(own.begin(), own.end());
            own.erase(std::unique(own.begin(), own.end()), own.end());
        }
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
    deviations& checked;
    ref::geometry reference;
    std::map<const common::coordSys*, std::unique_ptr<ref::frame>> objectFrames;
    common::coordSys basic, cylinder, sphere;
    std::vector<int> elements, points;
    std::vector<target> systems, otherSystems, targets, nearAxis;
    std::vector<std::unique_ptr<common::coordSys>> probes;
    result axes, nodal, axesTensors, nodalTensors, everywhere, marker;
    std::vector<const result*> fileResults;
    std::unique_ptr<result> coordinates;
};

} // namespace

void walk(const model& m, census& c, deviations& d) {
    walker w(m, c, d);
    w.walkAll();
}

} // namespace modelWalk
