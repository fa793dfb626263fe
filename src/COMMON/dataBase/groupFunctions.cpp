#include <list>
#include <utility>

#include "COMMON/dataBase/dataBase.hpp"
#include "COMMON/util/err.hpp"

namespace dravik {
namespace common {

bool dataBase::getGroupCopy(const std::string& groupName, group& grp) const {
    try {
        const auto it = groups.find(groupName);
        if (it == groups.end()) return false;
        grp = it->second;
        return true;
    }
    DRAVIK_TRACE("dataBase::getGroupCopy")
}

// The copy is made and matched with the model aside, then put in place of
// the stored group of that name: a failure of either step leaves the stored
// groups as they were.
void dataBase::addGroupCopy(const group& grp, bool matchWithFEM) {
    try {
        groupsMap staged;
        const auto it = staged.emplace(grp.getName(), grp).first;
        if (matchWithFEM) matchGroupWithFEM(it->second);
        auto entry = staged.extract(it);
        groups.erase(entry.key());
        groups.insert(std::move(entry));
    }
    DRAVIK_TRACE("dataBase::addGroupCopy")
}

void dataBase::eraseGroup(const std::string& groupName) {
    try {
        groups.erase(groupName);
    }
    DRAVIK_TRACE("dataBase::eraseGroup")
}

void dataBase::eraseAllGroups() {
    try {
        groups.clear();
    }
    DRAVIK_TRACE("dataBase::eraseAllGroups")
}

void dataBase::getAllGroupNames(std::vector<std::string>& names) const {
    try {
        names.clear();
        names.reserve(groups.size());
        for (const auto& p : groups) names.push_back(p.first);
    }
    DRAVIK_TRACE("dataBase::getAllGroupNames")
}

void dataBase::readGroupsFromPatranSession(const std::string& fileName) {
    try {
        group::readPatranSessionFile(fileName, *this);
    }
    DRAVIK_TRACE("dataBase::readGroupsFromPatranSession")
}

void dataBase::writeGroupsToPatranSession(const std::string& fileName) {
    try {
        std::list<group> all;
        for (const auto& p : groups) all.push_back(p.second);
        group::writePatranSessionFile(fileName, all);
    }
    DRAVIK_TRACE("dataBase::writeGroupsToPatranSession")
}

} // namespace common
} // namespace dravik
