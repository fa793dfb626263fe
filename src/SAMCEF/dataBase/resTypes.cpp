#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

std::map<int, std::string> dataBase::resTypes::ids2names;
std::map<std::string, int> dataBase::resTypes::names2ids;

void dataBase::resTypes::initMappings() {
    try {
        if (!names2ids.empty()) return;
        common::dataBase::resTypes::initMappings();
        for (const auto& row : common::dataBase::resTypes::getIdsToNames()) ids2names.insert(row);
        for (const auto& row : ids2names) names2ids.emplace(row.second, row.first);
    }
    DRAVIK_TRACE("dataBase::resTypes::initMappings")
}

const std::string& dataBase::resTypes::getName(int id) {
    try {
        initMappings();
        const auto it = ids2names.find(id);
        return it != ids2names.end() ? it->second : ids2names[-1];
    }
    DRAVIK_TRACE("dataBase::resTypes::getName")
}

int dataBase::resTypes::getId(const std::string& name) {
    try {
        initMappings();
        const auto it = names2ids.find(name);
        return it != names2ids.end() ? it->second : -1;
    }
    DRAVIK_TRACE("dataBase::resTypes::getId")
}

const std::map<int, std::string>& dataBase::resTypes::getIdsToNames() {
    try {
        initMappings();
        return ids2names;
    }
    DRAVIK_TRACE("dataBase::resTypes::getIdsToNames")
}

const std::map<std::string, int>& dataBase::resTypes::getNamesToIds() {
    try {
        initMappings();
        return names2ids;
    }
    DRAVIK_TRACE("dataBase::resTypes::getNamesToIds")
}

} // namespace samcef
} // namespace dravik
