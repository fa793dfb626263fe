/*
 * Translates element hypotheses between name and id through one constant table that both lookups
 * search linearly. An unlisted name gives 99 and an unlisted id gives "UNKNOWN", so 99 itself
 * converts back to "UNKNOWN".
 */
#include "COMMON/util/err.hpp"
#include "SAMCEF/element/element.hpp"
#include "COMMON/util/threadOwned.hpp"

namespace dravik {
namespace samcef {

namespace {
struct hypothesis {
    int id;
    const char* name;
};
// The ids jump from 11 to 21, so an id is matched against the entries and cannot serve as an
// index.
const hypothesis hypotheses[] = {
    {1, "MIND"},           {2, "VOLU"},       {3, "VOLU_COQU"},       {4, "MEMB_FLEX"},
    {5, "HYBR_VOLU"},      {6, "HYBR_VOLU_COQU"}, {7, "COMP_VOLU"},   {8, "COMP_VOLU_COQU"},
    {9, "SAND_VOLU"},      {10, "SAND_COQU"}, {11, "TUYA"},           {21, "THER"},
    {22, "THER_TUYA"},     {23, "THER_COQU"}};
} // namespace

int element::samcefData::getHypIdFromName(const std::string& name) {
    try {
        for (const hypothesis& h : hypotheses)
            if (name == h.name) return h.id;
        return unknownHypId;
    }
    DRAVIK_TRACE("element::samcefData::getHypIdFromName")
}

const std::string& element::samcefData::getHypNameFromId(int id) {
    try {
        // Each thread has its own text.
        thread_local threadOwned<std::string> nameSlot;
        std::string& name = nameSlot.get();
        name = "UNKNOWN";
        // Ids are unique here, so at most one entry replaces the default.
        for (const hypothesis& h : hypotheses)
            if (h.id == id) name = h.name;
        return name;
    }
    DRAVIK_TRACE("element::samcefData::getHypNameFromId")
}

} // namespace samcef
} // namespace dravik
