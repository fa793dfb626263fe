#ifndef DRAVIK_NASTRAN_UTIL_KINDDECLARATIONS_HPP
#define DRAVIK_NASTRAN_UTIL_KINDDECLARATIONS_HPP

#include <map>
#include <string>
#include <vector>

// The members every Nastran kind class (element, property, material, MPC and
// frame kinds) declares; kindTable.hpp defines them. Name lookups compare
// exactly: case and blanks count (the card reader hands upper-case names).
// The enable switches set or clear the flag of a name's code; names without a
// flag are ignored. The map of names is filled by the first getIdFromName.
#define DRAVIK_NASTRAN_KIND_DECLARATIONS                                                       \
    static std::string getNameFromId(int id);                                                  \
    static int getIdFromName(const std::string& name);                                         \
    static bool isEnabled(int id);                                                             \
    static bool isEnabled(const std::string& name);                                            \
    static void enable(const std::string& name);                                               \
    static void disable(const std::string& name);                                              \
    static std::map<std::string, int> mapNamesIds;                                             \
    static std::vector<bool> enabledCards

#endif
