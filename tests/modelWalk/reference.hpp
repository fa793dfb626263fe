#ifndef PELOMARIX_TESTS_MODELWALK_REFERENCE_HPP
#define PELOMARIX_TESTS_MODELWALK_REFERENCE_HPP

// The geometry of a model worked out apart from the library, in double
// precision, from the definitions as the reader stored them: the systems
// from their points (CORD2 in their reference system, CORD1 from grid
// points, a Samcef frame from its origin and vectors, renumbered), the
// positions of the grid points from the system they are given in, element
// centres as the mean of their grid points in basic, and the element axes
// of bars, beams, triangles and quadrilaterals as the solver defines them
// (the ends of a bar or a beam moved by their offsets), and of a Samcef
// Mecano element given its frame alone (FRM1): the local axes of that frame
// at the element's place.
//
// Beside each value, a measure of how much single precision leaves it
// uncertain, for the tolerance of the comparison: a position is known to a
// few units of the last place of the magnitudes it is made of; a direction
// made of points to that over the distance between them (a system whose
// points lie close together far from the origin, an element small beside
// its distance from it); the local axes of a cylindrical or spherical
// system at a point to the uncertainty of the point over its distance from
// the axis (or the pole).

#include <array>
#include <map>
#include <set>
#include <vector>

namespace dravik {
namespace common {
class coordSys;
class dataBase;
} // namespace common
} // namespace dravik

namespace modelWalk {
namespace reference {

using vec = std::array<double, 3>;

vec operator+(const vec& a, const vec& b);
vec operator-(const vec& a, const vec& b);
vec operator*(double s, const vec& a);
double dot(const vec& a, const vec& b);
vec cross(const vec& a, const vec& b);
double norm(const vec& a);

enum class shape { rectangular, cylindrical, spherical };

// A system resolved: its origin and unit axes in basic, its shape, the
// renumbering of its local axes (local axis k is the base vector |k| of the
// shape, negated when k < 0), and what bounds its uncertainty: the
// magnitude of the points it was made of (size) and the ratio of that to
// the distances that give its axes their direction (spread, at least 1).
struct frame {
    shape kind = shape::rectangular;
    vec O{{0, 0, 0}};
    std::array<vec, 3> e{{{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}}};
    std::array<int, 3> renumber{{1, 2, 3}};
    double size = 0, spread = 1;
};

// A point in basic with the magnitude of what it was made of.
struct point {
    vec p{{0, 0, 0}};
    double size = 0;
};

// Axes in basic, with the spread of their directions (see frame).
struct axes {
    std::array<vec, 3> e;
    double spread = 1;
};

// Coordinates in a system (x, y, z; r, theta, z; r, theta, phi, degrees) to
// basic, and back.
vec toBasic(const frame& f, const vec& coords);
vec fromBasic(const frame& f, const vec& p);
// The local axes of a system at a point in basic, renumbered, and the
// distance of the point from where they are undefined (the axis of a
// cylinder, the axis through the pole of a sphere; infinite for a
// rectangular system).
std::array<vec, 3> localAxes(const frame& f, const vec& p, double& fromAxis);

class geometry {
public:
    explicit geometry(const dravik::common::dataBase& db);

    // The system of the model of that id (0 basic), or null when the model
    // lacks it or its definition gives none.
    const frame* system(int id);
    // A system object, resolved in the model.
    bool resolve(const dravik::common::coordSys& cs, frame& out);
    // The position of a grid point; false for a point without one.
    bool position(int node, point& out);
    // The centre of an element: the mean of its grid points; false when it
    // has none.
    bool centre(int element, point& out);
    // The element axes, for the kinds worked out here, at a place (the
    // centre when null: the axes of a Mecano element in a curvilinear
    // frame follow its place); false otherwise.
    bool elementAxes(int element, const point* at, axes& out);

private:
    bool definition(const dravik::common::coordSys& cs, frame& out);
    bool nastranAxes(int element, axes& out);
    bool barAxes(int element, axes& out);
    bool mecanoAxes(int element, const point* at, axes& out);

    const dravik::common::dataBase& db;
    std::map<int, frame> systems;
    std::set<int> without, underWay;
    std::map<int, point> positions, centres;
    // The axes of the elements whose axes do not follow their place, and
    // those the reference does not work out.
    std::map<int, axes> fixedAxes;
    std::set<int> withoutAxes;
};

} // namespace reference
} // namespace modelWalk

#endif
