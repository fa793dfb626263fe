#ifndef DRAVIK_COMMON_MATERIAL_MATERIAL_HPP
#define DRAVIK_COMMON_MATERIAL_MATERIAL_HPP

#include <iosfwd>
#include <map>
#include <string>

namespace dravik {

namespace cla {
class material;
} // namespace cla

namespace common {

// The material of every solver model. The base holds only the id (-1 when
// unset); a plain object of this class is a generic material, which has no
// laminate counterpart.
class material {
public:
    material() : id(-1) {}
    material(const material& other) : id(other.id) {}
    virtual ~material() = default;
    // Copies the id and nothing else.
    material& operator=(const material& other) {
        id = other.id;
        return *this;
    }

    // Returns claMat to its initial state, then fills it from this material.
    // True when claMat now describes this material and is to be exported.
    virtual bool fillClaMaterial(cla::material& claMat) const;
    virtual void write(std::ostream& os) const;

    int getId() const { return id; }
    void clear() { id = -1; }

protected:
    // claMat.fillModuli(moduli), for a conversion: true once filled. Moduli
    // that give a singular matrix have no laminate material: false then,
    // claMat reset, after the line that says this material (named by what,
    // "MAT2 with ID = 7") is skipped and why.
    static bool fillClaModuli(cla::material& claMat, const std::map<std::string, float>& moduli,
                              const std::string& what);

    int id;
};

} // namespace common
} // namespace dravik

#endif
