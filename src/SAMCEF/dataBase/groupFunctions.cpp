#include <cstdint>

#include "COMMON/util/err.hpp"
#include "COMMON/util/util.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

namespace {
bool isKeyword(const scanDat::value& t, const char* keyword) { return t.isIdent() && t.getText() == keyword; }
} // namespace

void dataBase::scanGroups(instructionMap& sel, std::list<group>& grps) {
    try {
        // Built apart and appended whole: a selection refused halfway leaves
        // the list as it was.
        std::list<group> built;
        for (const auto& entry : sel) {
            const std::vector<scanDat::value>& tokens = entry.second;
            const std::size_t n = tokens.size();
            std::size_t end = 0;
            while (end < n && !tokens[end].isDelim()) ++end;
            int number = -1;
            std::string name;
            bool numberSeen = false, nameSeen = false, nodes = false, elements = false;
            for (std::size_t i = 0; i < end; ++i) {
                const scanDat::value& t = tokens[i];
                if (!numberSeen && isKeyword(t, "GROUPE")) {
                    numberSeen = true;
                    if (i + 1 < end && tokens[i + 1].isInteger()) number = static_cast<int>(tokens[i + 1]);
                } else if (!nameSeen && isKeyword(t, "NOM")) {
                    nameSeen = true;
                    if (i + 1 < end && tokens[i + 1].isString()) name = tokens[i + 1].getText();
                } else if (isKeyword(t, "NOEUDS")) {
                    nodes = true;
                } else if (isKeyword(t, "MAILLES")) {
                    elements = true;
                }
            }
            if (!nodes && !elements) continue;
            group grp(name.empty() ? "Group Numbered" + util::int2str(number) : name);
            auto add = [&](int id) {
                if (elements)
                    grp.addElementEntity(id);
                else
                    grp.addNodeEntity(id);
            };
            // The ids are all stored: the ranges are first counted over the
            // whole group, so that a span that no deck means is refused
            // before anything is expanded, then the ids are added.
            std::int64_t rangeIds = 0;
            for (int pass = 0; pass < 2; ++pass) {
                const bool expand = pass == 1;
                std::size_t first = end;
                while (first < n) {
                    ++first; // past the delimiter
                    std::size_t last = first;
                    while (last < n && !tokens[last].isDelim()) ++last;
                    const std::size_t count = last - first;
                    const scanDat::value* instr = tokens.data() + first;
                    first = last;
                    if (count == 6 && isKeyword(instr[0], "I") && isKeyword(instr[2], "J") &&
                        isKeyword(instr[4], "K")) {
                        const std::int64_t lo = static_cast<int>(instr[1]);
                        const std::int64_t hi = static_cast<int>(instr[3]);
                        const std::int64_t step = static_cast<int>(instr[5]);
                        if (lo > hi) continue;
                        if (expand) {
                            for (std::int64_t v = lo; v <= hi; v += step) add(static_cast<int>(v));
                            continue;
                        }
                        // A step that does not advance would never reach the
                        // end of the range.
                        if (step <= 0)
                            DRAVIK_RAISE("dataBase::scanGroups",
                                         "invalid step in range definition of group \"" + grp.getName() + "\"");
                        rangeIds += (hi - lo) / step + 1;
                        if (rangeIds > group::maxUncheckedIds)
                            DRAVIK_RAISE("dataBase::scanGroups",
                                         "ranges of group \"" + grp.getName() + "\" expand to more than " +
                                             std::to_string(group::maxUncheckedIds) + " ids");
                    } else if (expand && count >= 2 && isKeyword(instr[0], "AJOUT")) {
                        for (std::size_t k = 1; k < count; ++k) add(static_cast<int>(instr[k]));
                    }
                }
            }
            built.push_back(grp);
        }
        grps.splice(grps.end(), built);
    }
    DRAVIK_TRACE("dataBase::scanGroups")
}

void dataBase::scanGroups(instructionMap& sel) {
    try {
        std::list<group> grps;
        scanGroups(sel, grps);
        for (const group& grp : grps) groups.emplace(grp.getName(), grp);
    }
    DRAVIK_TRACE("dataBase::scanGroups")
}

void dataBase::insertEntitiesByType(const std::string& type, group::idSet& ids, int first, int last) const {
    try {
        if ((first < 0 || last < 0) && !(first == -1 && last == -1))
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid range definition");
        const bool all = first == -1;
        auto insert = [&](const auto& map) {
            if (all) {
                for (const auto& entry : map) ids.insert(entry.first);
            } else if (first <= last) {
                for (auto it = map.lower_bound(first); it != map.end() && it->first <= last; ++it)
                    ids.insert(it->first);
            }
        };
        if (type == "Node")
            insert(nodes);
        else if (type == "Element")
            insert(elements);
        else if (type == "MPC")
            insert(rbes);
        else if (type == "CoordSys")
            insert(coordinateSystems);
        else
            DRAVIK_RAISE("dataBase::insertEntitiesByType", "invalid entities");
    }
    DRAVIK_TRACE("dataBase::insertEntitiesByType")
}

} // namespace samcef
} // namespace dravik
