#include "COMMON/dataBase/resultsAside.hpp"

#include <utility>

namespace dravik {
namespace common {

resultsAside::resultsAside(const dataBase& db, const std::set<std::string>& loadCases) {
    for (const auto& entry : db.getResults()) {
        before.insert(before.end(), entry.first);
        if (loadCases.count(entry.first.getCaseId())) saved.emplace(entry.first, *entry.second);
    }
}

void resultsAside::putBack(dataBase& db) {
    std::map<dataBase::key, result*>& stored = db.getResults();
    for (auto it = stored.begin(); it != stored.end();) {
        const auto copy = saved.find(it->first);
        if (copy != saved.end()) *it->second = std::move(copy->second);
        if (before.count(it->first) != 0) {
            ++it;
            continue;
        }
        const dataBase::key made = it->first;
        ++it;
        db.removeResult(made);
    }
}

} // namespace common
} // namespace dravik
