#ifndef DRAVIK_NASTRAN_OP2_RESELTYPE_HPP
#define DRAVIK_NASTRAN_OP2_RESELTYPE_HPP

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

namespace dravik {
namespace nastran {
namespace op2 {

// The element types of the element result tables of OP2 files (the element
// type code of the table header and its element word, "QUAD4", "HEXA"...),
// each with a flag telling the OP2 reader to read or skip its tables. The
// flags are process-wide and hold for every later reading until changed.
class resElType {
public:
    resElType() = delete;

    // The codes by name: resElType::QUAD4 is 33.
#define DRAVIK_OP2_RES_EL_TYPE(name, code) static constexpr int name = code;
#define DRAVIK_OP2_RES_EL_TYPE_UNNAMED(name, code) static constexpr int name = code;
#include "NASTRAN/op2/resElTypeList.hpp"
#undef DRAVIK_OP2_RES_EL_TYPE
#undef DRAVIK_OP2_RES_EL_TYPE_UNNAMED

    // Empty for a code the registry does not name.
    static std::string getNameFromId(int code);
    // -1 for a name the registry does not hold (exact, case-sensitive match).
    static int getIdFromName(const std::string& name);
    // False for a code below 0 or of 250 and more; true at load otherwise.
    static bool isEnabled(int code);
    // False for a name the registry does not hold.
    static bool isEnabled(const std::string& name);
    // Every name must be one of the registry: a set holding another name
    // fails, naming it, and changes no flag.
    static void enable(const std::set<std::string>& names);
    static void disable(const std::set<std::string>& names);

private:
    static void setFlags(const std::set<std::string>& names, bool value, const char* function);

    static constexpr int nbrFlags = 250;
    // The flags, one bit a code, stored as their opposite so that all are set
    // at load without any code running. Scripts may change them while
    // readings run on other threads: each word is read and changed whole.
    static std::atomic<std::uint64_t> disabledCards[(nbrFlags + 63) / 64];
};

} // namespace op2
} // namespace nastran
} // namespace dravik

#endif
