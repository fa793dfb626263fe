// The failed-allocation sweep of the operations on results and key lists:
// the extractions into a result, group or key list that held something, the
// complex forms, the manipulations and arithmetic in place, the set
// operations of key lists, and the derivations into a result that held
// something (those may leave their output partly filled, never an operand
// changed).

#include <complex>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "COMMON/algebra/matrix3.hpp"
#include "COMMON/algebra/vector3.hpp"
#include "COMMON/coordSys/coordSys.hpp"
#include "allocationSweep/operations.hpp"

using dravik::group;
using dravik::result;
using sweep::operands;

namespace {

// One row of a test's table: the name to report, the call to sweep, and what must hold after a
// failed allocation. It is an aggregate, so the tables below fill it with braces and the order of
// its members matters.
struct operation {
    std::string name;
    std::function<void(operands&)> call;
    // A row that gives just a name and a call falls under the strict rule: operands and outputs
    // alike must be as they were.
    sweep::rule failedRule = sweep::rule::unchanged;
};

// Hands each row to the sweep with its own maker of operands. Since onOperands builds a new
// operands object whenever its maker is called, a row that removes layers or overwrites a takes
// nothing from the rows after it.
void runAll(const std::vector<operation>& operations, void (*hold)(operands&)) {
    for (const operation& op : operations)
        sweep::run(sweep::onOperands(op.name, hold, op.call, op.failedRule));
}

// What every output holds before the call: results, a group and keys of
// their own, under names too long to be held in place.
void holdOutputs(operands& o) {
    // Nodes 2, 3 and 4 are among the nodes 1 to 9 of fewDisplacements, so the extraction has
    // something to find. An output left empty here could not show that a failed call had lost its
    // old content.
    group some;
    for (int id : {2, 3, 4}) some.addNodeEntity(id);
    sweep::fewDisplacements().extractOnEntities("Nodes", some, std::set<int>(), std::set<char>(), o.out[0]);
    o.out[0].setName("an output holding displacements");
    // The copies are made after the renaming, so the three outputs start with the same name and
    // content. The Complex test also uses out[1] and out[2] as sources.
    o.out[1] = o.out[0];
    o.out[2] = o.out[0];
    o.gOut.setName("an output group holding a few ids");
    // The group holds both nodes and an element, so a change to either kind shows in its dump.
    for (int id = 1; id <= 9; ++id) o.gOut.addNodeEntity(id);
    o.gOut.addElementEntity(3);
    o.keysOut.setName("an output key list with two keys");
    o.keysOut.addOneKey(result::key(1, -999, -999, 0));
    o.keysOut.addOneKey(result::key(2, -999, -999, 0));
}

// Real operands: a the stresses, b the displacements, c a scalar; g and h
// groups of the plate, keys and keys2 key lists of the stresses.
void holdReal(operands& o) {
    // The shared results are copied, because the calls change a and b in place while the static
    // originals serve all the later rows.
    o.a = sweep::fewStresses();
    o.a.setName("the stresses of the plate");
    o.b = sweep::fewDisplacements();
    o.b.setName("the displacements of the plate");
    // Needs a to be filled already. As c is derived from a, extracting a on the keys of c pairs
    // two related results.
    o.a.deriveTensorToOneScal("VonMises", o.c);
    o.c.setName("the von Mises stresses of the plate");
    o.g.setName("elements and nodes of the plate");
    // The ranges cover what the small results were extracted on: elements 1, 5 and 7 for a, nodes
    // 1 to 9 for b. Narrower ranges could leave the extractions through g with nothing to copy.
    for (int id = 1; id <= 10; ++id) o.g.addElementEntity(id);
    for (int id = 1; id <= 14; ++id) o.g.addNodeEntity(id);
    o.h.setName("nodes of the plate");
    // Gives the odd ids 5 to 23, ten nodes, of which 5, 7, 9, 11 and 13 are also in g.
    for (int id = 5; id <= 24; id += 2) o.h.addNodeEntity(id);
    // These pointers refer to members of this same object, so it must stay where it is: a copy of
    // operands would still point into the one it was copied from. The receiver a appears twice to
    // cover a combination that reads what it replaces.
    o.terms = {&o.a, &o.a};
    o.keys.setName("keys of the stresses");
    o.keys2.setName("other keys of the stresses");
    // Picks overlapping but different keys by position: 0, 3, 6 and so on for keys, 0, 4, 8 and so
    // on for keys2. Position 0 is shared, 3 is in keys alone and 4 in keys2 alone, so merge,
    // intersect, difference and exclOr have different answers to give.
    int n = 0;
    for (const auto& entry : o.a.getData()) {
        if (n % 3 == 0) o.keys.addOneKey(entry.first);
        if (n % 4 == 0) o.keys2.addOneKey(entry.first);
        ++n;
    }
    // The outputs share nothing with the operands above, so a failed call that touches one side
    // can be told from one that touches the other.
    holdOutputs(o);
}

// Complex operands: a and b real/imaginary vectors, c a magnitude/phase one.
void holdComplex(operands& o) {
    // Brings the groups, key lists and filled outputs; a, b, c and terms are then replaced, so
    // this call has to come first.
    holdReal(o);
    result real = sweep::fewDisplacements(), imaginary;
    // Halves the copy in place, so that the two parts of a complex value differ.
    real.multiplication(real, 0.5f);
    imaginary = sweep::fewDisplacements();
    // With a displacement of 2, a becomes 2 + 1i from the full and halved values, and b below
    // becomes 1 + 2i from the same two in the other order.
    o.a.assembleComplex(2, sweep::fewDisplacements(), real);
    o.a.setName("complex displacements of the plate");
    o.b.assembleComplex(2, real, imaginary);
    o.b.setName("other complex displacements");
    // Reads a, so it must follow its assembly. It replaces the von Mises scalar that holdReal left
    // in c.
    o.c.set2MP(o.a);
    o.c.setName("complex displacements as magnitudes");
    // Replaces the pair of pointers to a, so that the complex combination reads two different
    // operands.
    o.terms = {&o.a, &o.b};
}

} // namespace

// Extractions into outputs that held something: the output is replaced
// whole, or left as it was; a group extracted from keys is emptied first and
// may be left partly filled.
TEST(ResultsAllocationSweep, Extractions) {
    // These sets are captured by reference in the calls below, so they must outlive the run at the
    // end of the test.
    const std::set<int> noLayers, plies = {1, 2}, centres = {-101, -102};
    const std::set<char> noSubLayers, mid = {102};
    const std::set<std::string> layerNames = {"Z1", "layer 1"}, subLayerNames = {"Mid"};
    std::vector<operation> operations;
    // The loop variable points to string literals, which last for the whole program, so the stored
    // calls may keep the pointer.
    for (const char* method :
         {"Elements", "ElemCenters", "ElemCorners", "Nodes", "NodesOnly", "ElemNodes"}) {
        // The method is captured by value, since the call runs after the loop has moved on. Names
        // that begin with Node read the displacements: find gives 0 for NodesOnly but 4 for
        // ElemNodes, which therefore reads the stresses.
        operations.push_back(
            {std::string("result extractOnEntities ") + method, [=, &noLayers, &noSubLayers](operands& o) {
                 (std::string(method).find("Node") == 0 ? o.b : o.a)
                     .extractOnEntities(method, o.g, noLayers, noSubLayers, o.out[0]);
             }});
    }
    // Selects by entities, layers and sub-layers in one call, where the loop above passes empty
    // sets for the last two.
    operations.push_back({"result extractOnEntities with layers", [&](operands& o) {
                              o.a.extractOnEntities("Elements", o.g, plies, mid, o.out[0]);
                          }});
    operations.push_back({"result extractOnKeys (result)",
                          [](operands& o) { o.a.extractOnKeys(o.c, o.out[0]); }});
    operations.push_back({"result extractOnKeys (key list)",
                          [](operands& o) { o.a.extractOnKeys(o.keys, o.out[0]); }});
    operations.push_back({"result extractOnLayers",
                          [&](operands& o) { o.a.extractOnLayers(centres, o.out[0]); }});
    operations.push_back({"result extractOnLayers (names)",
                          [&](operands& o) { o.a.extractOnLayers(layerNames, o.out[0]); }});
    operations.push_back({"result extractOnSubLayers",
                          [&](operands& o) { o.a.extractOnSubLayers(mid, o.out[0]); }});
    operations.push_back({"result extractOnSubLayers (names)",
                          [&](operands& o) { o.a.extractOnSubLayers(subLayerNames, o.out[0]); }});
    // From here on the type of the output picks the overload: out[0] for a result, gOut for a
    // group, keysOut for a key list.
    operations.push_back({"result extractMax", [](operands& o) { o.c.extractMax(o.out[0]); }});
    operations.push_back({"result extractMin (key list)", [](operands& o) { o.c.extractMin(o.keysOut); }});
    operations.push_back({"result extractLargestValues",
                          [](operands& o) { o.c.extractLargestValues(7, o.out[0]); }});
    operations.push_back({"result extractLargestValues (group)",
                          [](operands& o) { o.c.extractLargestValues(7, o.gOut); }});
    operations.push_back({"result extractSmallestValues (key list)",
                          [](operands& o) { o.c.extractSmallestValues(7, o.keysOut); }});
    operations.push_back({"result extractRange", [](operands& o) {
                              o.c.extractRange("between", 10.0, 1.0e9, o.out[0]);
                          }});
    operations.push_back({"result extractRange (group)", [](operands& o) {
                              o.c.extractRange("below", 1.0e9, 0.0, o.gOut);
                          }});
    operations.push_back({"result extractRange (key list)", [](operands& o) {
                              o.c.extractRange("above", 0.0, 10.0, o.keysOut);
                          }});
    // The group is emptied first and filled in place.
    operations.push_back({"result extractGroup", [](operands& o) { o.a.extractGroup(o.gOut); },
                          sweep::rule::partialOutput});
    operations.push_back({"result extractRkl", [](operands& o) { o.a.extractRkl(o.keysOut); }});
    operations.push_back({"result operator=", [](operands& o) { o.out[0] = o.a; }});
    // The plate is a static read at first use. holdReal takes its stresses from it, so it has been
    // read before this call asks for it.
    operations.push_back({"result deriveByRemapping", [](operands& o) {
                              o.a.deriveByRemapping("CentersToNodes", "average", sweep::plate(),
                                                    o.out[0]);
                          }});
    operations.push_back({"result deriveByRemapping (layers)", [](operands& o) {
                              o.a.deriveByRemapping("MergeLayers", "average", sweep::plate(), o.out[0]);
                          }});
    // Has to stay in this scope, because the stored calls refer to the local sets.
    runAll(operations, holdReal);
}

// Derivations into outputs that held something: the operands as they were.
TEST(ResultsAllocationSweep, Derivations) {
    // Given to every row here: a failure may leave the outputs half made, but a, b, c, the groups
    // and the key lists are still compared.
    const auto partial = sweep::rule::partialOutput;
    // Where deriveDyadic takes a second result, the receiver is passed again as that operand, so
    // one object is read from both sides while the output stays a separate one.
    const std::vector<operation> operations = {
        {"result extractComponent", [](operands& o) { o.a.extractComponent(3, o.out[0]); }, partial},
        {"result deriveScalToScal", [](operands& o) { o.c.deriveScalToScal("sqrt", o.out[0]); },
         partial},
        {"result deriveTensorToOneScal",
         [](operands& o) { o.a.deriveTensorToOneScal("MaxShear", o.out[0]); }, partial},
        {"result deriveTensorToTwoScals",
         [](operands& o) { o.a.deriveTensorToTwoScals("Principals2D", o.out[0], o.out[1]); },
         partial},
        {"result deriveTensorToThreeScals",
         [](operands& o) {
             // Three outputs are made by one call, so under this rule a failure may leave some of
             // them new and others old.
             o.a.deriveTensorToThreeScals("Principals", o.out[0], o.out[1], o.out[2]);
         },
         partial},
        {"result deriveVectorToOneScal",
         [](operands& o) { o.b.deriveVectorToOneScal("abs", o.out[0]); }, partial},
        {"result deriveVectorToVector",
         [](operands& o) { o.b.deriveVectorToVector("normalize", o.out[0]); }, partial},
        {"result deriveDyadic", [](operands& o) { o.c.deriveDyadic("max", o.c, o.out[0]); }, partial},
        {"result deriveDyadic (vectors)",
         [](operands& o) { o.b.deriveDyadic("vectProduct", o.b, o.out[0]); }, partial},
        {"result deriveDyadic (number)",
         [](operands& o) { o.c.deriveDyadic("pow", 2.0f, o.out[0], false); }, partial},
        {"result deriveDyadic (sum of products)",
         [](operands& o) { o.b.deriveDyadic("sumVectProduct", o.b, o.out[0]); }, partial},
        {"nastran generateCoordResults (group)",
         [](operands& o) { sweep::plate().generateCoordResults(o.g, "ElemCorners", 0, o.out[0]); },
         partial},
    };
    runAll(operations, holdReal);
}

// The manipulations and the arithmetic of a result in place, and the set
// operations of key lists: all or nothing (the group a key list gives aside).
TEST(ResultsAllocationSweep, InPlace) {
    // Used on the result a and on the list keys alike, so both forms of removeLayers see the same
    // layers.
    const std::set<int> plies = {1, 3};
    const std::set<char> bottom = {101};
    // New numbers are also old ones: 2 becomes 1 while 1 becomes 11, and -101 and -102 change
    // places. Applying the pairs one after another in map order would turn -102 into -101 and then
    // all of them into -102, so each key must be looked up by its old number.
    const std::map<int, int> renumbered = {{1, 11}, {2, 1}, {-101, -102}, {-102, -101}};
    const std::map<int, int> subRenumbered = {{102, 103}};
    // One coefficient for each entry of terms, which holds a twice: a value of 5 gives 2 * 5 - 1 *
    // 5 = 5.
    const std::vector<float> coefs = {2.0f, -1.0f};
    // Six flags that mark the first, third and sixth components; record below is likewise sized
    // for six values.
    std::vector<bool> zeroed = {true, false, true, false, false, true};
    // A default frame, passed where the calls want a frame object beside a number. The number 5
    // used with it is the CORD2R of heldDeck, which readPlate adds to the plate.
    const dravik::common::coordSys none;
    dravik::algebra::vector3 V;
    V.fillComponents(1.0f, 2.0f, 3.0f);
    dravik::algebra::matrix3 M;
    // Gives the rows 3 1 1, 2 4 2 and 3 3 5. The matrix is not symmetric, so swapping rows and
    // columns would change it.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M(i, j) = 1.0f + i + (i == j ? 2.0f : 0.0f);
    // Built ahead of the call, because the row that uses it is held to allocating nothing and a
    // literal could need a temporary string there.
    const std::string csName = "lamCS";
    result::values record;
    record.setNbrVals(6);
    // For calls that work within the storage they have, such as removing layers or overwriting a
    // component. Renumbering is left under the default rule, which accepts a failure as long as
    // nothing has changed.
    const auto nothing = sweep::rule::allocatesNothing;
    // Most arithmetic rows name the receiver as an operand too, as in a = a + a. Writing straight
    // into it would spoil the operand if an allocation failed midway, which is what the default
    // rule catches. The key list rows place the receiver first in some calls and second in others.
    std::vector<operation> operations = {
        {"result setToCombili", [&](operands& o) { o.a.setToCombili(coefs, o.terms); }},
        {"result setOneComponentValue", [](operands& o) { o.a.setOneComponentValue(2, 7.0f); }, nothing},
        {"result setSomeComponentsToZero", [&](operands& o) { o.a.setSomeComponentsToZero(zeroed); }, nothing},
        {"result removeLayers", [&](operands& o) { o.a.removeLayers(plies); }, nothing},
        {"result removeSubLayers", [&](operands& o) { o.a.removeSubLayers(bottom); }, nothing},
        {"result renumberLayers", [&](operands& o) { o.a.renumberLayers(renumbered); }},
        {"result renumberSubLayers", [&](operands& o) { o.a.renumberSubLayers(subRenumbered); }},
        {"result setRefCoordSys", [](operands& o) { o.a.setRefCoordSys(5); }, nothing},
        {"result setRefCoordSys (name)", [&](operands& o) { o.a.setRefCoordSys(csName); }, nothing},
        {"result modifyRefCoordSys", [&](operands& o) {
             o.b.modifyRefCoordSys(sweep::plate(), -9999, none, V, 5, none, V);
         }},
        {"result modifyPositionRefCoordSys",
         [&](operands& o) { o.b.modifyPositionRefCoordSys(sweep::plate(), 5, none); }},
        {"result insertKeyVal",
         [&](operands& o) { o.a.insertKeyVal(result::key(4, -999, 9, 0), record); }},
        {"result insertRklVals (result)", [&](operands& o) { o.a.insertRklVals(o.c, record); }},
        {"result insertRklVals (key list)", [&](operands& o) { o.a.insertRklVals(o.keys, record); }},
        {"result addition", [](operands& o) { o.a.addition(o.a, o.a); }},
        {"result substraction", [](operands& o) { o.b.substraction(o.b, o.b); }},
        {"result multiplication", [](operands& o) { o.c.multiplication(o.c, o.c); }},
        {"result division", [](operands& o) { o.c.division(o.c, o.c); }},
        {"result addition (number)", [](operands& o) { o.c.addition(o.c, 2.0f); }},
        {"result division (number)", [](operands& o) { o.c.division(4.0f, o.c); }},
        {"result multiplication (vector)", [&](operands& o) { o.c.multiplication(o.c, V); }},
        {"result substraction (vector)", [&](operands& o) { o.b.substraction(V, o.b); }},
        {"result multiplication (matrix)", [&](operands& o) { o.c.multiplication(o.c, M); }},
        {"result addition (matrix)", [&](operands& o) { o.a.addition(M, o.a); }},
        {"result multiplication (complex)",
         [](operands& o) { o.b.multiplication(o.b, std::complex<float>(1.0f, 2.0f)); }},
        {"key list merge", [](operands& o) { o.keys.merge(o.keys, o.keys2); }},
        {"key list intersect", [](operands& o) { o.keys.intersect(o.keys2, o.keys); }},
        {"key list difference", [](operands& o) { o.keys.difference(o.keys, o.keys2); }},
        {"key list exclOr", [](operands& o) { o.keys.exclOr(o.keys2, o.keys); }},
        {"key list removeLayers", [&](operands& o) { o.keys.removeLayers(plies); }, nothing},
        {"key list renumberLayers", [&](operands& o) { o.keys.renumberLayers(renumbered); }},
        {"key list operator=", [](operands& o) { o.keys = o.keys2; }},
        // The group is emptied first and filled in place.
        {"key list extractGroup", [](operands& o) { o.keys.extractGroup(o.gOut); },
         sweep::rule::partialOutput},
    };
    runAll(operations, holdReal);
}

// The complex forms, in place and from a source.
TEST(ResultsAllocationSweep, Complex) {
    // For the forms that change a result in place. Those that read a source and fill out[0] keep
    // the default rule, so out[0] must still hold its old displacements after a failure.
    const auto nothing = sweep::rule::allocatesNothing;
    const std::complex<float> z(0.5f, -2.0f);
    // Paired with terms as a + i * b. With the values 2 + 1i and 1 + 2i that holdComplex makes
    // from a displacement of 2, this gives 0 + 2i.
    const std::vector<std::complex<float>> factors = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    // The sources follow the form each call starts from: set2MP reads the real/imaginary a or b,
    // set2RI the magnitude/phase c. The assemble rows take their real parts from out[1] and
    // out[2], since a, b and c are complex here.
    const std::vector<operation> operations = {
        {"result conjugate", [](operands& o) { o.a.conjugate(); }, nothing},
        {"result set2MP", [](operands& o) { o.a.set2MP(); }, nothing},
        {"result set2RI", [](operands& o) { o.c.set2RI(); }, nothing},
        {"result conjugate (source)", [](operands& o) { o.out[0].conjugate(o.c); }},
        {"result set2MP (source)", [](operands& o) { o.out[0].set2MP(o.b); }},
        {"result multiplyBy", [&](operands& o) { o.a.multiplyBy(z); }, nothing},
        {"result rotateBy", [](operands& o) { o.c.rotateBy(30.0f); }, nothing},
        {"result set2Product", [&](operands& o) { o.out[0].set2Product(z, o.a); }},
        {"result rotateBy (source)", [](operands& o) { o.out[0].rotateBy(o.b, 45.0f); }},
        {"result set2Rof", [](operands& o) { o.out[0].set2Rof(o.a); }},
        {"result set2Pof", [](operands& o) { o.out[0].set2Pof(o.c); }},
        {"result set2Iof (angle)", [](operands& o) { o.out[0].set2Iof(o.b, 20.0f); }},
        {"result assembleComplex", [](operands& o) { o.out[0].assembleComplex(2, o.out[1], o.out[2]); }},
        {"result assembleComplex0I", [](operands& o) { o.out[0].assembleComplex0I(3, o.out[1]); }},
        {"result setToCombili (complex)",
         [&](operands& o) { o.a.setToCombili(factors, o.terms); }},
        {"result addition (complex)", [](operands& o) { o.a.addition(o.a, o.b); }},
    };
    // Uses holdComplex, because under holdReal these calls would meet real stresses and
    // displacements.
    runAll(operations, holdComplex);
}
