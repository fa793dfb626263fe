#ifndef DRAVIK_SAMCEF_COORDSYS_COORDSYS_HPP
#define DRAVIK_SAMCEF_COORDSYS_COORDSYS_HPP

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COMMON/coordSys/coordSys.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A Samcef frame: a coordinate system of type 10001 "SAMCORR" (rectangular),
// 10002 "SAMCORC" (cylindrical) or 10003 "SAMCORS" (spherical) whose 22 words
// hold the definition of the deck:
//   0        mask: bit k-1 set when word k carries a value
//   1, 2     frame id and type
//   3        frame in whose rectangular coordinates the origin is given
//   4 to 6   origin
//   5k+2     frame in which vector k (1, 2, 3) is given (0: the basic frame)
//   5k+3..5  vector k
//   5k+6     renumbering entry of vector k: local axis number, signed
// It may also hold a solver-neutral definition (types 1 to 3, 13 words),
// which the solver-neutral operations handle.
class coordSys : public common::coordSys {
public:
    class csType;

    enum : int { SAMCORR = 10001, SAMCORC = 10002, SAMCORS = 10003 };
    static const int nbrSamcefWords = 22;

    coordSys();
    coordSys(const common::coordSys& in);
    coordSys(const coordSys& in);
    // Copies the data, then checks the type.
    coordSys& operator=(const common::coordSys& in);
    coordSys& operator=(const coordSys& in);
    ~coordSys() override;
    coordSys* copy() const override;

    using common::coordSys::setType;
    // "SAMCORR", "SAMCORC" or "SAMCORS"; empty for every other type.
    std::string getTypeName() const;
    void setType(const std::string& typeName);
    // The basic rectangular frame, in the solver-neutral layout, resolved.
    void setToZero();

    bool isSamcefCoordSys() const;
    bool checkData() const override;
    bool validType() const override;
    bool rectangularType() const override;
    bool cylindricalType() const override;
    bool sphericalType() const override;

    // A Samcef frame turns in its own definition, rewritten relative to the
    // basic frame; the turns about x, y and z are the base's, which come here.
    void rotateAroundOrigOv(const common::dataBase& db, const algebra::vector3& v, float angle) override;
    void rotateAroundLocOi(const common::dataBase& db, int i, float angle) override;

    // Resolves the origin and axes with respect to the basic frame, after
    // the frames that the definition names. Within one pass (see
    // resolutionPass) each frame is resolved once, without recursion: the
    // cost is linear in the frames of the chain, whatever its length. A
    // chain of references that comes back to a frame under resolution is an
    // error.
    void buildWrt0(const common::dataBase& db, bool rebuild) override;
    void changeCoordsA20(const algebra::vector3& coordsA, algebra::vector3& coords0) const override;
    void changeCoords02B(const algebra::vector3& coords0, algebra::vector3& coordsB) const override;
    // Local base vectors at a point, renumbered as the definition asks.
    void fillLocVectsWrt0(const algebra::vector3& coords, algebra::vector3& e1, algebra::vector3& e2,
                          algebra::vector3& e3) const override;
    void write(std::ostream& os) const override;

    // True when the definition carries the three renumbering entries.
    bool isSamcefRenumbered() const;

    // The Samcef frame that p owns, or a new empty one put in its place.
    static coordSys* forceSamcefCsType(std::unique_ptr<common::coordSys>& p);

    // Stores one frame per ".FRA" token list into the database.
    static void scanSamcef(dataBase& db, std::map<int, std::vector<scanDat::value>>& lists);

    // While an object of this class lives, every frame resolved is resolved
    // once: a frame named by several definitions is not resolved again for
    // each. The database opens one around the resolution of all its frames;
    // a resolution opens its own when none is open.
    class resolutionPass {
    public:
        resolutionPass();
        ~resolutionPass();
        resolutionPass(const resolutionPass&) = delete;
        resolutionPass& operator=(const resolutionPass&) = delete;
    };

protected:
    const site& ownSite() const override;

private:
    // The renumbering of the local base vectors that the definition asks.
    static void renumberBase(const common::coordSys& cs, algebra::vector3* base);
    std::int32_t wordInt(int k) const { return words[k]; }
    float wordFloat(int k) const;
    void setWordFloat(int k, float f);
    // The steps of buildWrt0: the checks of the definition; the frame in
    // which block 0 (the origin) or 1 to 3 (a vector given) is given, 0 for
    // the basic frame; that frame, refused when of another type or under
    // way; the resolution of a frame whose blocks need no frame resolved
    // (false, and nothing done, when one does); the chain of frames worked
    // through with a stack of its own; the origin and axes from the frames
    // of the blocks, resolved.
    void checkDefinition(const common::dataBase& db) const;
    int blockReference(int block) const;
    const coordSys* fetchReference(const common::dataBase& db, int rid) const;
    bool resolveDirectly(const common::dataBase& db);
    void resolveChain(const common::dataBase& db, bool rebuild);
    void resolveFromReferences(const coordSys* const (&ref)[4]);
    void rewriteDefinition(const algebra::vector3& O0, const algebra::vector3& A1,
                           const algebra::vector3& A2, const algebra::vector3& A3);
    // The turned axes written into the definition, then resolved again.
    void storeTurned(const common::dataBase& db, const turnedAxes& turned);
};

} // namespace samcef
} // namespace dravik

#include "SAMCEF/coordSys/csType.hpp"

#endif
