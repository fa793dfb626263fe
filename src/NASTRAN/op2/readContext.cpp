#include "NASTRAN/op2/readContext.hpp"

#include <limits>

#include "COMMON/result/key.hpp"
#include "COMMON/result/result.hpp"
#include "COMMON/result/values.hpp"
#include "COMMON/util/bulkMemory.hpp"

namespace dravik {
namespace nastran {

int op2::stepCounter::next(float v, const std::string& newSubtitle, int newSubCase) {
    const bool same = newSubCase == subCase && newSubtitle == subtitle;
    if (same && v > previous)
        ++index;
    else if (!(same && v == previous))
        index = 1;
    previous = v;
    if (!same) {
        subtitle = newSubtitle;
        subCase = newSubCase;
    }
    return index;
}

void op2::readingJournal::beforeObtain(const common::dataBase& db,
                                       const common::dataBase::key& k) {
    if (!touched.insert(k).second) return;
    const auto it = db.getResults().find(k);
    if (it == db.getResults().end())
        created.push_back(k);
    else
        saved.emplace(k, *it->second);
}

void op2::readingJournal::rollback(common::dataBase& db) {
    for (const common::dataBase::key& k : created)
        if (db.checkResultExists(k)) db.removeResult(k);
    for (auto& s : saved) {
        const auto it = db.getResults().find(s.first);
        if (it != db.getResults().end()) *it->second = std::move(s.second);
    }
    touched.clear();
    created.clear();
    saved.clear();
}

op2::readContext::readContext(int postParamValue)
    : postParam(postParamValue), layeredResults(result::bLayeredResultsReadingEnabled),
      midPlies(result::key::subLayerType::bMidEnabled),
      bottomPlies(result::key::subLayerType::bBottomEnabled) {}

namespace {

bool passes(const std::set<std::string>* names, const std::string& name) {
    return names == nullptr || names->empty() || names->count(name) != 0;
}

} // namespace

bool op2::readContext::accepts(const common::dataBase::key& k) const {
    return passes(lcNames, k.getCaseId()) && passes(scNames, k.getSubCaseId()) &&
           passes(resNames, k.getResId());
}

void op2::readContext::reserveFor(const common::dataBase::key& k, result& r) {
    const auto planned = plannedEntries.find(k);
    if (planned == plannedEntries.end()) return;
    const std::size_t incoming = planned->second;
    plannedEntries.erase(planned);
    if (incoming == 0) return;
    // Emptiness alone is asked: the size of a result that holds entries
    // added out of order would merge them. A result that held entries
    // before this reading grows as its entries come.
    //
    // A big result first reserved by this reading gets room for three times
    // as many entries more: other blocks of the file often bring it more
    // (the stresses of four plies after those of the shells' two fibres).
    // Its array then grows where it lies instead of being copied or moved,
    // which on some virtual machines faults every page it holds in anew.
    // The room no entry took is given back at the end of the reading;
    // untouched, it never held memory. Where the system will not promise
    // that room, the entries of the block alone are reserved.
    const auto it = reserved.find(&r);
    if (it != reserved.end()) {
        it->second += incoming;
        r.reserve(it->second);
    } else if (r.getData().empty()) {
        r.reserve(incoming);
        if (r.getData().capacityBytes() >= common::bulkBytes &&
            incoming <= std::numeric_limits<std::size_t>::max() / 8) {
            // A refusal may have taken the room of the block's entries too.
            if (!r.reserveIfAble(4 * incoming)) r.reserve(incoming);
        }
        reserved.emplace(&r, incoming);
    }
}

void op2::readContext::fitReservedResults() noexcept {
    for (const auto& r : reserved) r.first->getData().shrinkToFit();
}

int op2::readContext::registerPlyLayer(int ply) {
    const std::size_t p = static_cast<std::size_t>(ply);
    const int layer = result::key::addLayer(ply);
    if (ply >= 1 && p < 65536) {
        if (p >= plyRegistered.size()) plyRegistered.resize(p + 1, false);
        plyRegistered[p] = true;
    }
    return layer;
}

} // namespace nastran
} // namespace dravik
