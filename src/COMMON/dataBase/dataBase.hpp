#ifndef DRAVIK_COMMON_DATABASE_DATABASE_HPP
#define DRAVIK_COMMON_DATABASE_DATABASE_HPP

namespace dravik {
namespace common {

class coordSys;

// The abstract model database, answered by each solver's database.
class dataBase {
public:
    virtual ~dataBase() {}

    virtual int getNbrCoordSys() const = 0;
    // The stored system itself, never null; an id the model lacks fails with
    // "coordSys not found !".
    virtual const coordSys* getCoordSys(int id) const = 0;
};

} // namespace common
} // namespace dravik

#endif
