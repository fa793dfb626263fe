#include "COMMON/dataBase/resTypeTable.hpp"
#include "COMMON/util/err.hpp"
#include "SAMCEF/dataBase/dataBase.hpp"

namespace dravik {
namespace samcef {

std::map<int, std::string> dataBase::resTypes::ids2names;
std::map<std::string, int> dataBase::resTypes::names2ids;

void dataBase::resTypes::initMappings() {
    try {
        if (!names2ids.empty()) return;
        common::resTypeTable::fill(ids2names, names2ids, {});
    }
    DRAVIK_TRACE("dataBase::resTypes::initMappings")
}

const std::string& dataBase::resTypes::getName(int id) {
    try {
        initMappings();
        return common::resTypeTable::name(ids2names, id);
    }
    DRAVIK_TRACE("dataBase::resTypes::getName")
}

int dataBase::resTypes::getId(const std::string& name) {
    try {
        initMappings();
        return common::resTypeTable::id(names2ids, name);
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
