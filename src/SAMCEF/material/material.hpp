#ifndef DRAVIK_SAMCEF_MATERIAL_MATERIAL_HPP
#define DRAVIK_SAMCEF_MATERIAL_MATERIAL_HPP

#include <map>
#include <string>
#include <vector>

#include "COMMON/material/material.hpp"
#include "SAMCEF/scanDat/value.hpp"

namespace dravik {
namespace samcef {

class dataBase;

// A Samcef material: its number and the tokens of its ".MAT" definition as
// the deck gives them (keywords and values, without "I" and the number).
// They are interpreted only when the material is exported to the laminate
// module.
class material : public common::material {
public:
    typedef std::map<int, std::vector<scanDat::value>> instructionMap;

    material();
    material(const material& in);
    material& operator=(const material& in);
    ~material() override;

    void clear();
    void setId(int newId) { id = newId; }
    const std::vector<scanDat::value>& getValues() const { return values; }

    bool fillClaMaterial(cla::material& claMat) const override;
    void write(std::ostream& os) const override;

    // Stores one material per ".MAT" entity and adds each name given after
    // "NOM" to matNameAndIds, under the last number given after "I".
    static void scanSamcef(dataBase& db, const instructionMap& mat,
                           std::multimap<std::string, int>& matNameAndIds);

private:
    std::vector<scanDat::value> values;
};

} // namespace samcef
} // namespace dravik

#endif
